// Standard input standing for a file named "-". The readers that take a file name read it through
// a copy in an anonymous file in memory, named through /proc; the copy is made once, on the first
// name that asks for it, since standard input can be read only once.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

// True for the name that stands for standard input (or, for --save, standard output).
inline bool IsStandardStream(const std::string& fileName) {
    return fileName == "-";
}

// Standard input's bytes copied into an anonymous file in memory, which any reader of regular
// files reads by FileName; the file closes with the object.
class TStandardInputFile {
public:
    // The most bytes the copy takes: the largest dictionary a file may hold.
    static constexpr std::size_t Limit = std::size_t{1} << 31;

    // Copies standard input; throws EInOutError when it cannot be read or holds more than Limit.
    TStandardInputFile();
    ~TStandardInputFile();
    TStandardInputFile(const TStandardInputFile&) = delete;
    TStandardInputFile& operator=(const TStandardInputFile&) = delete;

    const std::string& FileName() const { return Name; }
    // A message about the file, with "standard input" in place of its name.
    std::string Describe(std::string message) const;

private:
    // Reads standard input to its end into the file.
    void CopyStandardInput();
    // Writes all of bytes to the file.
    void WriteAll(const char* bytes, std::size_t size);

    int Fd = -1;
    std::string Name;
};

// The files the options name, as the readers are to be given them: "-" becomes the copy of
// standard input, made on first use; every other name stays as it is.
class TInputFiles {
public:
    // The name a reader is given for fileName. Throws EInOutError as TStandardInputFile does.
    std::string Readable(const std::string& fileName);
    // A message about one of the files, with "standard input" in place of the copy's name.
    std::string Describe(const std::string& message) const;

private:
    std::unique_ptr<TStandardInputFile> Input;
};
