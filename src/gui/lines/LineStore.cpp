/*
 * Keeps lines end to end in one string and answers with views cut out of it. Append notes where
 * each line begins, and Line and Span cut by those offsets. BytesBetween turns columns into bytes
 * by encoding the text before them. A view holds only until the store next changes.
 */
#include "gui/lines/LineStore.h"

namespace {

// Where a position lies in the bytes of its line.
std::size_t ByteOffset(const TLineStore& lines, TTextPosition position) {
    if (position.Column == 0) {
        return 0;
    }
    // Columns count UTF-16 units, so the text before the column is encoded back and its bytes
    // counted.
    return static_cast<std::size_t>(
        lines.LineText(position.Line).left(position.Column).toLocal8Bit().size());
}

} // namespace

QString FromLocal8Bit(std::string_view bytes) {
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void TLineStore::Clear() noexcept {
    // The swaps release the memory, which clear() would keep as capacity.
    std::string().swap(Bytes);
    std::vector<std::size_t>().swap(Starts);
}

void TLineStore::Append(std::string_view line) {
    Starts.push_back(Bytes.size());
    Bytes.append(line);
    Bytes += '\n';
}

std::string_view TLineStore::Line(std::size_t index) const {
    const std::size_t end = index + 1 < Starts.size() ? Starts[index + 1] : Bytes.size();
    return std::string_view(Bytes).substr(Starts[index], end - 1 - Starts[index]);
}

QString TLineStore::LineText(std::size_t index) const {
    return FromLocal8Bit(Line(index));
}

std::string_view TLineStore::Span(std::size_t first, std::size_t last) const {
    const std::string_view end = Line(last);
    const std::size_t stop = static_cast<std::size_t>(end.data() - Bytes.data()) + end.size();
    return std::string_view(Bytes).substr(Starts[first], stop - Starts[first]);
}

std::string_view BytesBetween(const TLineStore& lines, TTextPosition from, TTextPosition to) {
    const std::string_view span = lines.Span(from.Line, to.Line);
    const std::size_t start = ByteOffset(lines, from);
    // With "abc" and "de", {0, 1} to {1, 1} gives start 1 and stop 6 - 2 + 1 = 5: "bc\nd".
    const std::size_t stop = span.size() - lines.Line(to.Line).size() + ByteOffset(lines, to);
    return span.substr(start, stop - start);
}

QString JoinedText(const TLineStore& lines, TTextPosition from, TTextPosition to) {
    return FromLocal8Bit(BytesBetween(lines, from, to));
}

std::pair<int, int> WordAround(const QString& line, int column) {
    int from = column;
    int to = column;
    while (from > 0 && line[from - 1].isLetterOrNumber()) {
        --from;
    }
    while (to < line.size() && line[to].isLetterOrNumber()) {
        ++to;
    }
    return {from, to};
}
