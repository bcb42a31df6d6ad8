// The lines of a result as one buffer of local 8-bit text, each line ending in '\n', and the
// places between characters in them. A TTextPosition counts a line and UTF-16 units in that line's
// text, as QString does; the helpers here turn a pair of them into the bytes or the text between.
#pragma once

#include <QString>

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Local 8-bit bytes as text.
QString FromLocal8Bit(std::string_view bytes);

// Lines of text in the local 8-bit encoding, held as one buffer in which each line ends in '\n'.
class TLineStore {
public:
    void Clear() noexcept;
    void Append(std::string_view line);
    std::size_t Count() const { return Starts.size(); }
    // REQUIRES: index < Count(). Without its '\n'.
    std::string_view Line(std::size_t index) const;
    QString LineText(std::size_t index) const;
    // The bytes of lines first to last, '\n' between them and none after the last.
    // REQUIRES: first <= last < Count().
    std::string_view Span(std::size_t first, std::size_t last) const;

private:
    std::string Bytes;
    std::vector<std::size_t> Starts; // where each line begins in Bytes
};

// A place between two characters: a line and a position in that line's text (UTF-16 units, as
// QString counts them).
struct TTextPosition {
    std::size_t Line = 0;
    int Column = 0;
    friend bool operator==(const TTextPosition&, const TTextPosition&) = default;
    friend auto operator<=>(const TTextPosition&, const TTextPosition&) = default;
};

// The bytes from one position to a later one, lines joined by '\n'.
// REQUIRES: from <= to, both within lines.
std::string_view BytesBetween(const TLineStore& lines, TTextPosition from, TTextPosition to);
// The same as text.
QString JoinedText(const TLineStore& lines, TTextPosition from, TTextPosition to);

// The word around a column of a line: the run of letters and digits on either side of it, as
// [first, last) columns; empty when neither neighbour is one.
std::pair<int, int> WordAround(const QString& line, int column);
