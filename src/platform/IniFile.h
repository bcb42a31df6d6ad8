// An INI file read and written with the Windows profile-string conventions that users' Dic.ini
// files were written for. Invariants: a write changes only the bytes of the one entry it touches
// and replaces the file as a whole through the file service; every value reads back as written.
//
// Section and key names match without regard to ASCII case, blanks around names and values are
// trimmed, a value in a matching pair of quotes loses them, and the first matching section and
// the first matching key in it win. The file is replaced atomically, also through a symbolic
// link; a value that reading would change is written in quotes.
#pragma once

#include <string>

class TIniFile {
public:
    explicit TIniFile(std::string fileName); // never touches the disk
    const std::string& FileName() const { return FFileName; }
    // The value of key in section, or defaultValue when the file, the section or the key is
    // absent (a file that cannot be read, or a directory in place of the file, counts as
    // absent). An empty value stays empty.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Writes one value; throws EInOutError("Unable to write to " + FileName()) on any failure,
    // including a section, key or value that holds CR or LF and a file that the user may not
    // write, which is left as it is.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);

private:
    std::string FFileName;
};
