// TLinesView's lines on screen: their layouts, the scroll range, the painting, and the positions
// and offsets of the text. What the user selects with the mouse and the keys, and the copying of
// it, is in LinesViewSelection.cpp.
#include "gui/lines/LinesView.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// The space a plain-text box keeps between its frame and its text.
constexpr int Margin = 4;
// Layouts kept for lines that were on screen; beyond it the cache starts again.
constexpr std::size_t MaxCachedLayouts = 1024;

// One empty store shared by the views without lines, so Store is not null and the methods here
// read it unchecked.
const std::shared_ptr<const TLineStore>& NoLines() {
    static const std::shared_ptr<const TLineStore> none = std::make_shared<const TLineStore>();
    return none;
}

} // namespace

TLinesView::TLinesView(QWidget* parent) : QAbstractScrollArea(parent), Store(NoLines()) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
}

TLinesView::~TLinesView() = default;

void TLinesView::SetLines(std::shared_ptr<const TLineStore> lines) {
    // A null pointer empties the view.
    Store = lines ? std::move(lines) : NoLines();
    Anchor = Cursor = TTextPosition{};
    // A drag begun in the old text must not go on selecting in the new one.
    Dragging = false;
    DragScrollTimer.stop();
    // Offsets and layouts are those of the old lines. They go before UpdateScrollRange, which
    // measures lines through the layout cache and would otherwise find the old heights there.
    LineOffsets.clear();
    ForgetLayouts();
    UpdateScrollRange();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

// Fills LineOffsets on the first call after SetLines and answers from it later. Each line counts
// its UTF-16 units and one for its break, except that the last line has no break: "ab" and "c"
// give the offsets 0, 3, 5 and the count 4.
qint64 TLinesView::CharacterCount() const {
    const std::size_t count = Store->Count();
    if (count == 0) {
        return 0;
    }
    if (LineOffsets.empty()) {
        LineOffsets.reserve(count + 1);
        qint64 at = 0;
        for (std::size_t line = 0; line < count; ++line) {
            LineOffsets.push_back(at);
            const std::string_view bytes = Store->Line(line);
            // An ASCII byte is one UTF-16 unit, so such a line's length is its byte count; only
            // other lines are decoded to be measured.
            const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80;
            });
            at += (ascii ? qint64(bytes.size()) : Store->LineText(line).size()) + 1;
        }
        LineOffsets.push_back(at); // as if a line break followed the last line
    }
    return LineOffsets.back() - 1;
}

qint64 TLinesView::OffsetOf(TTextPosition position) const {
    // This call also fills LineOffsets, which the last line of the method reads. A count of 0
    // means no lines or a single empty one, and offset 0 fits both.
    if (CharacterCount() == 0) {
        return 0;
    }
    return LineOffsets[std::min(position.Line, Store->Count() - 1)] + position.Column;
}

TTextPosition TLinesView::PositionOf(qint64 offset) const {
    const qint64 count = CharacterCount();
    if (count == 0) {
        return {};
    }
    offset = std::clamp<qint64>(offset, 0, count);
    const auto next = std::upper_bound(LineOffsets.begin(), LineOffsets.end() - 1, offset);
    const std::size_t line = static_cast<std::size_t>(next - LineOffsets.begin()) - 1;
    const qint64 length = LineOffsets[line + 1] - 1 - LineOffsets[line];
    return {line, static_cast<int>(std::min(offset - LineOffsets[line], length))};
}

QString TLinesView::TextBetween(TTextPosition from, TTextPosition to) const {
    // Equal or reversed positions give empty text, which also keeps the order that JoinedText
    // requires.
    if (Store->Count() == 0 || !(from < to)) {
        return {};
    }
    return JoinedText(*Store, from, to);
}

void TLinesView::Select(TTextPosition anchor, TTextPosition cursor) {
    // The way through an offset and back brings a position from outside into the text: a line past
    // the end is taken as the last one.
    Anchor = PositionOf(OffsetOf(anchor));
    Cursor = PositionOf(OffsetOf(cursor));
    viewport()->update();
}

QRect TLinesView::CharacterRect(TTextPosition position) const {
    const std::size_t count = Store->Count();
    qreal top = TopLine() == 0 ? Margin : 0;
    for (std::size_t line = TopLine(); line < count && top < viewport()->height(); ++line) {
        const QTextLayout& layout = Layout(line);
        if (line == position.Line) {
            const QTextLine textLine = layout.lineForTextPosition(position.Column);
            if (!textLine.isValid()) {
                return {};
            }
            const qreal x = textLine.cursorToX(position.Column);
            // At the end of the line no character follows, so an average width stands in for one.
            // The width is kept to at least 1, since in right-to-left text the next edge lies to
            // the left.
            const qreal next = position.Column < layout.text().size()
                                   ? textLine.cursorToX(position.Column + 1)
                                   : x + QFontMetricsF(font()).averageCharWidth();
            return QRectF(Margin + x, top + textLine.y(), std::max<qreal>(1, next - x),
                          textLine.height())
                .toAlignedRect();
        }
        top += layout.boundingRect().height();
    }
    // The line is above or below what the viewport shows.
    return {};
}

// Scrolls only when the line is not wholly visible, and then asks for it at the top. The scroll
// bar limits the value to its range, so a line near the end may come to rest lower down.
void TLinesView::ShowLine(std::size_t line) {
    const std::size_t top = TopLine();
    std::size_t shown = 0; // the lines shown whole from the top
    qreal used = top == 0 ? Margin : 0;
    while (top + shown < Store->Count()) {
        used += Layout(top + shown).boundingRect().height();
        if (used > viewport()->height()) {
            break;
        }
        ++shown;
    }
    if (line < top || line >= top + shown) {
        verticalScrollBar()->setValue(static_cast<int>(std::min<std::size_t>(line, INT_MAX)));
    }
}

// The scroll bar counts lines of the store, not pixels or wrapped rows, so the topmost line is
// always shown from its first row.
std::size_t TLinesView::TopLine() const {
    return static_cast<std::size_t>(verticalScrollBar()->value());
}

int TLinesView::TextWidth() const {
    return std::max(1, viewport()->width() - 2 * Margin);
}

void TLinesView::ForgetLayouts() {
    Layouts.clear();
}

// Wraps the line to the viewport's width on first use and keeps the result. The reference holds
// only until the layouts are forgotten, which a later call may do when the cache is full, so
// callers finish with one line before asking for the next.
const QTextLayout& TLinesView::Layout(std::size_t line) const {
    if (const auto found = Layouts.find(line); found != Layouts.end()) {
        return *found->second;
    }
    if (Layouts.size() >= MaxCachedLayouts) {
        Layouts.clear();
    }
    auto layout = std::make_unique<QTextLayout>(Store->LineText(line), font());
    QTextOption option;
    // Breaks between words, and inside a word only when it is wider than the row.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal height = 0;
    for (QTextLine textLine = layout->createLine(); textLine.isValid();
         textLine = layout->createLine()) {
        textLine.setLeadingIncluded(true);
        textLine.setLineWidth(TextWidth());
        // Rows are not stacked by themselves: each is placed below the ones before it, and the sum
        // becomes the height that the callers add up.
        textLine.setPosition(QPointF(0, height));
        height += textLine.height();
    }
    layout->endLayout();
    return *Layouts.emplace(line, std::move(layout)).first->second;
}

void TLinesView::UpdateScrollRange() {
    const std::size_t count = Store->Count();
    // The lines that fit at the bottom when the last one shows whole.
    const qreal room = viewport()->height() - Margin;
    std::size_t fit = 0;
    qreal used = 0;
    while (fit < count) {
        used += Layout(count - 1 - fit).boundingRect().height();
        if (used > room) {
            break;
        }
        ++fit;
    }
    const std::size_t maximum = std::min<std::size_t>(count - fit, INT_MAX);
    verticalScrollBar()->setRange(0, static_cast<int>(maximum));
    verticalScrollBar()->setPageStep(static_cast<int>(std::max<std::size_t>(1, fit)));
}

void TLinesView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    // The anchor may lie after the cursor when the user selects backwards; painting needs them in
    // text order.
    const auto [start, end] = std::minmax(Anchor, Cursor);
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));

    const std::size_t count = Store->Count();
    qreal top = TopLine() == 0 ? Margin : 0;
    for (std::size_t line = TopLine(); line < count && top < viewport()->height(); ++line) {
        const QTextLayout& layout = Layout(line);
        QList<QTextLayout::FormatRange> selections;
        if (start != end && start.Line <= line && line <= end.Line) {
            const int from = line == start.Line ? start.Column : 0;
            // A selection that goes on past the line takes its line break along.
            const int to = line == end.Line ? end.Column : int(layout.text().size()) + 1;
            selections.append({from, to - from, selected});
        }
        layout.draw(&painter, QPointF(Margin, top), selections);
        top += layout.boundingRect().height();
    }
}

void TLinesView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new width wraps the lines anew, and the range depends on their heights, so the layouts go
    // first.
    ForgetLayouts();
    UpdateScrollRange();
}

void TLinesView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // Layouts keep the font they were made with.
    if (event->type() == QEvent::FontChange) {
        ForgetLayouts();
        UpdateScrollRange();
    }
}

void TLinesView::scrollContentsBy(int, int) {
    // The distance is in lines, whose heights differ, so the viewport is painted again rather than
    // shifted by pixels.
    viewport()->update();
}

TTextPosition TLinesView::PositionAt(QPoint point) const {
    const std::size_t count = Store->Count();
    if (count == 0) {
        return {};
    }
    std::size_t line = TopLine();
    qreal top = line == 0 ? Margin : 0;
    // Above the text, as in the top margin or when a drag leaves the viewport upwards, the first
    // visible line's start is taken.
    if (point.y() < top) {
        return {line, 0};
    }
    for (; line < count; ++line) {
        const QTextLayout& layout = Layout(line);
        const qreal height = layout.boundingRect().height();
        if (point.y() < top + height) {
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine textLine = layout.lineAt(i);
                // The last row takes whatever is left of the line's height, so a point within the
                // line always finds a row.
                if (point.y() < top + textLine.y() + textLine.height() ||
                    i + 1 == layout.lineCount()) {
                    return {line, textLine.xToCursor(point.x() - Margin)};
                }
            }
        }
        top += height;
    }
    // Below the last line the end of the text is taken.
    return {count - 1, int(Store->LineText(count - 1).size())};
}
