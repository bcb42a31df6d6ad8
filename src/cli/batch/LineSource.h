// The lines a batch answers: from the command's arguments, a C++ stream or an open descriptor.
// A source is read by one thread at a time; each line comes without its line break, and a
// stream's or a descriptor's without a final carriage return.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

// The most bytes of a line that is answered, far beyond any request or number. A descriptor's
// longer line is kept only to its first MaxLineBytes + 1 bytes, the rest skipped up to its line
// break, so that its size costs no memory; the work refuses every line this tells, and the batch
// goes on with the next.
inline constexpr std::size_t MaxLineBytes = std::size_t{1} << 16;
inline bool IsOverlongLine(std::string_view line) {
    return line.size() > MaxLineBytes;
}

// The lines of a batch, read by one thread at a time.
class TLineSource {
public:
    virtual ~TLineSource() = default;
    // The next line, without its line break; false at the end of the input.
    virtual bool Next(std::string& line) = 0;
    // True when Next would return without waiting for input, so that a chunk may grow; false
    // ends the chunk, so that an interactive user gets each answer as soon as the line is typed.
    virtual bool Ready() = 0;
};

// The lines of a vector of strings (the command's arguments).
class TVectorSource : public TLineSource {
public:
    explicit TVectorSource(const std::vector<std::string>& lines) : Lines(lines) {}
    bool Next(std::string& line) override;
    bool Ready() override { return true; }

private:
    const std::vector<std::string>& Lines;
    std::size_t Position = 0;
};

// The lines of a stream (standard input), each without a final carriage return.
class TStreamSource : public TLineSource {
public:
    explicit TStreamSource(std::istream& stream) : Stream(stream) {}
    bool Next(std::string& line) override;
    bool Ready() override;

private:
    std::istream& Stream;
};

// The lines of an open file read straight from its descriptor (standard input), by the same
// rules as TStreamSource, but for a line longer than MaxLineBytes, which is cut (its carriage
// return then kept): the program then needs no C++ stream, whose setup would take a fifth
// of a short run's start. A read that fails (a closed descriptor, a folder) throws
// std::runtime_error naming standard input, so that the batch stops instead of taking it for
// the end.
class TDescriptorSource : public TLineSource {
public:
    explicit TDescriptorSource(int fd) : Fd(fd) {}
    bool Next(std::string& line) override;
    bool Ready() override;

private:
    // Reads more bytes onto Buffer; false at the end of the file.
    bool ReadMore();

    int Fd;
    std::string Buffer;
    std::size_t Start = 0; // the bytes from here on are not taken yet
    bool Ended = false;
};
