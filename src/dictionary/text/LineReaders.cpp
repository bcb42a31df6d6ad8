#include "dictionary/text/LineReaders.h"

#include <algorithm>

std::string ReadableText(std::string bytes) {
    // Ctrl-Z ends the text. Every CR is either part of a CR LF break or a lone CR that is
    // dropped so the text around it joins, so after removing them all a line ends at LF.
    std::size_t end = bytes.find('\x1A');
    if (end != std::string::npos) {
        bytes.resize(end);
    }
    std::size_t firstReturn = bytes.find('\r');
    if (firstReturn != std::string::npos) {
        bytes.erase(std::remove(bytes.begin() + static_cast<std::ptrdiff_t>(firstReturn),
                                bytes.end(), '\r'),
                    bytes.end());
    }
    return bytes;
}

TTextLineReader::TTextLineReader(std::string bytes) : Text(ReadableText(std::move(bytes))) {}

bool TTextLineReader::ReadLine(std::string_view& line) {
    if (Position >= Text.size()) {
        return false;
    }
    std::size_t end = Text.find('\n', Position);
    if (end == std::string::npos) {
        end = Text.size();
    }
    line = std::string_view(Text).substr(Position, end - Position);
    Position = end + 1;
    return true;
}
