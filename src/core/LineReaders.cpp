#include "LineReaders.h"

#include <algorithm>

TTextLineReader::TTextLineReader(std::string bytes) : Text(std::move(bytes)) {
    // Ctrl-Z ends the text. Every CR is either part of a CR LF break or a lone CR that is
    // dropped so the text around it joins, so after removing them all a line ends at LF.
    std::size_t end = Text.find('\x1A');
    if (end != std::string::npos) {
        Text.resize(end);
    }
    Text.erase(std::remove(Text.begin(), Text.end(), '\r'), Text.end());
}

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
