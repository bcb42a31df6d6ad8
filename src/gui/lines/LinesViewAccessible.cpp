/*
 * Answers a screen reader's questions about a TLinesView by turning each incoming offset into a
 * line and column, asking the view, and turning its reply back into an offset. The object holds no
 * text or selection of its own, so a reply reflects the view at that moment. PositionOf clamps
 * what comes in and ClampedOffset narrows what goes out to an int. The calls for the text before
 * and after an offset both rest on textAtOffset, which finds the bounds of the unit around the
 * offset first.
 */
#include "gui/lines/LinesViewAccessible.h"

#include <QAccessibleWidget>

#include <algorithm>
#include <climits>

#include "gui/lines/LinesView.h"

namespace {

// Keeps -1, which the text calls use for "no such range", and cuts what an int cannot hold:
// 3000000000 becomes 2147483647.
int ClampedOffset(qint64 offset) {
    return static_cast<int>(std::clamp<qint64>(offset, -1, INT_MAX));
}

// The view as a screen reader sees it: a read-only, multi-line text with a selection.
class TLinesViewAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // The role is that of a text box; state() then marks it read-only.
    explicit TLinesViewAccessible(TLinesView* view)
        : QAccessibleWidget(view, QAccessible::EditableText) {}

    // Both bases name a text(): the widget's gives the name and description, the text
    // interface's a range of the lines.
    using QAccessibleWidget::text;

    // The cast to the text base must come before the conversion to void*: the two bases lie at
    // different addresses, and Qt casts the pointer straight back to QAccessibleTextInterface.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && View().HasSelection()) {
            const auto [anchor, cursor] = View().Selection();
            // After a backward drag the cursor stands before the anchor, so the two are sorted to
            // give start <= end.
            const auto [start, end] = std::minmax(anchor, cursor);
            *startOffset = Offset(start);
            *endOffset = Offset(end);
        }
    }
    int selectionCount() const override { return View().HasSelection() ? 1 : 0; }
    // The view has a single selection, so adding one replaces it.
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            // Collapsing onto the cursor, not the anchor, leaves cursorPosition unchanged.
            const TTextPosition cursor = View().Selection().second;
            View().Select(cursor, cursor);
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            View().Select(View().PositionOf(startOffset), View().PositionOf(endOffset));
        }
    }
    int cursorPosition() const override { return Offset(View().Selection().second); }
    // Both ends go to the same place, so moving the cursor also drops the selection.
    void setCursorPosition(int position) override {
        const TTextPosition at = View().PositionOf(position);
        View().Select(at, at);
        View().ShowLine(at.Line);
    }
    QString text(int startOffset, int endOffset) const override {
        // Also catches the -1, -1 pair that stands for no range.
        if (endOffset <= startOffset) {
            return {};
        }
        return View().TextBetween(View().PositionOf(startOffset), View().PositionOf(endOffset));
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override {
        const qint64 count = View().CharacterCount();
        *startOffset = *endOffset = -1;
        // The offset just past the last character is accepted for words and lines, since the
        // cursor can stand there, but no character starts there.
        if (offset < 0 || offset > count ||
            (offset == count && count > 0 && boundaryType == QAccessible::CharBoundary)) {
            return {};
        }
        const TTextPosition at = View().PositionOf(offset);
        const qint64 lineStart = View().OffsetOf({at.Line, 0});
        // A count of 0 may mean that there is no line to read.
        const QString line = count == 0 ? QString() : View().Lines().LineText(at.Line);
        // One UTF-16 unit: the answer for a character, and for a word when WordAround gives an
        // empty range.
        qint64 start = offset;
        qint64 end = offset + 1;
        switch (boundaryType) {
        case QAccessible::CharBoundary:
            break;
        case QAccessible::WordBoundary: {
            const auto [from, to] = WordAround(line, at.Column);
            if (from < to) {
                start = lineStart + from;
                end = lineStart + to;
            }
            break;
        }
        case QAccessible::NoBoundary:
            start = 0;
            end = count;
            break;
        default: // a sentence, a paragraph and a line are all a line here, with its line break
            start = lineStart;
            // For the lines "ab cd" and "ef" the count is 8. Offset 3 gives 0 to 6, line break
            // included; offset 7 gives 6 to min(8, 9) = 8, as the last line has no break.
            end = std::min(count, lineStart + line.size() + 1);
            break;
        }
        end = std::min(end, count);
        *startOffset = ClampedOffset(start);
        *endOffset = ClampedOffset(end);
        return text(*startOffset, *endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override {
        int start = -1;
        int end = -1;
        textAtOffset(offset, boundaryType, &start, &end);
        // Here start is 0 for the first unit and still -1 when the offset was rejected. Otherwise
        // start - 1 lies in the unit before.
        if (start <= 0) {
            *startOffset = *endOffset = -1;
            return {};
        }
        return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override {
        int start = -1;
        int end = -1;
        textAtOffset(offset, boundaryType, &start, &end);
        // Both sides are clamped alike, so the test also holds for texts longer than an int can
        // count. As end is exclusive, it is itself the first offset of the next unit.
        if (end < 0 || end >= characterCount()) {
            *startOffset = *endOffset = -1;
            return {};
        }
        return textAtOffset(end, boundaryType, startOffset, endOffset);
    }
    int characterCount() const override { return ClampedOffset(View().CharacterCount()); }
    QRect characterRect(int offset) const override {
        const QRect rect = View().CharacterRect(View().PositionOf(offset));
        // Mapping an empty rectangle would give it a place on the screen, so a plain null one is
        // returned.
        if (rect.isEmpty()) {
            return {};
        }
        return QRect(View().viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = View().viewport()->mapFromGlobal(point);
        // PositionAt finds a position even for points past the text, so points outside the
        // viewport are turned away first.
        if (!View().viewport()->rect().contains(local)) {
            return -1;
        }
        return Offset(View().PositionAt(local));
    }
    void scrollToSubstring(int startIndex, int) override {
        View().ShowLine(View().PositionOf(startIndex).Line);
    }
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0; // one run of plain text
        *endOffset = characterCount();
        return {};
    }

private:
    // The cast holds because the constructor takes nothing but a TLinesView.
    TLinesView& View() const { return *static_cast<TLinesView*>(widget()); }
    int Offset(TTextPosition position) const { return ClampedOffset(View().OffsetOf(position)); }
};

} // namespace

// Null tells Qt to go on looking for another factory or class name. Qt takes over the returned
// object and deletes it.
QAccessibleInterface* LinesViewAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("TLinesView") && object && object->isWidgetType()) {
        return new TLinesViewAccessible(static_cast<TLinesView*>(object));
    }
    return nullptr;
}
