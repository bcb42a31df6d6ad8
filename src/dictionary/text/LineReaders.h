// The reading rules of a word-list text file: a line ends at LF or CR LF, a CR not followed by LF
// is dropped so the text around it joins, and byte 0x1A ends the text. (Entry lines of a
// compressed dictionary file follow other rules; TStringList::LoadFromBytes owns those.)
#pragma once

#include <string>
#include <string_view>

// The text that the lines are read from: bytes cut at the first 0x1A, with every CR dropped, so
// that a line ends at each LF.
std::string ReadableText(std::string bytes);

class TTextLineReader {
public:
    // Takes the file's bytes; the reader owns them from here on.
    explicit TTextLineReader(std::string bytes);
    // The next line without its line break; false at the end of the text. A break after the
    // last line adds no line. The view stays valid for the reader's lifetime.
    bool ReadLine(std::string_view& line);

private:
    std::string Text;
    std::size_t Position = 0;
};
