// The view that shows a result too long for a plain-text box: TLinesView keeps the lines in one
// shared TLineStore, lays out only the lines on screen and still selects and copies them all. Its
// scroll bar counts lines, not pixels; its selection always lies within its lines.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gui/lines/LineStore.h"

class QTextLayout;

// A read-only view of a TLineStore with the look of a plain-text box: the same margins, font,
// colours and wrapping at the view's width. The vertical scroll bar counts lines; the view shows
// whole lines from its top line down. The mouse selects (drag, shift-click, double-click for a
// word), the keyboard selects all and copies, and the context menu offers both. The store is
// shared with whatever was copied from it, so the clipboard builds its text only when asked.
// Screen readers read it as a read-only text.
class TLinesView final : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TLinesView(QWidget* parent = nullptr);
    ~TLinesView() override;

    // The lines to show; a new store empties the selection and scrolls to the top.
    void SetLines(std::shared_ptr<const TLineStore> lines);
    const TLineStore& Lines() const { return *Store; }

    bool HasSelection() const { return Anchor != Cursor; }
    QString SelectedText() const;
    void SelectAll();
    // Puts the selected text on the clipboard; nothing when nothing is selected.
    void Copy();
    // The first line shown at the top.
    std::size_t TopLine() const;
    // The position under a point of the viewport; past the end of the lines, the end of the last.
    TTextPosition PositionAt(QPoint point) const;

    // The lines as one text for screen readers: offsets count UTF-16 units over the lines joined
    // by '\n'. The offsets of the lines are found the first time they are asked for.
    qint64 CharacterCount() const;
    qint64 OffsetOf(TTextPosition position) const;
    // The position at an offset, clamped to the text.
    TTextPosition PositionOf(qint64 offset) const;
    QString TextBetween(TTextPosition from, TTextPosition to) const;
    void Select(TTextPosition anchor, TTextPosition cursor);
    // Where a character lies in the viewport; empty when its line is not on screen.
    QRect CharacterRect(TTextPosition position) const;
    // Scrolls so that the line shows.
    void ShowLine(std::size_t line);
    // The anchor and the cursor of the selection, in that order.
    std::pair<TTextPosition, TTextPosition> Selection() const { return {Anchor, Cursor}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The line laid out at the view's width, its first text line at the top; cached while the
    // width and the font stay.
    const QTextLayout& Layout(std::size_t line) const;
    // Layouts are dropped when the width, the font or the lines change.
    void ForgetLayouts();
    void UpdateScrollRange();
    int TextWidth() const;
    void SetCursorFromMouse(QPoint point);
    // Offers the selection to the desktop's primary selection, as text boxes on X11 do.
    void OfferPrimarySelection();

    std::shared_ptr<const TLineStore> Store;
    TTextPosition Anchor;
    TTextPosition Cursor;
    bool Dragging = false;
    QPoint LastMousePoint;
    QBasicTimer DragScrollTimer;
    mutable std::unordered_map<std::size_t, std::unique_ptr<QTextLayout>> Layouts;
    // Where each line starts in the text that CharacterCount counts, and its end; empty until
    // asked for.
    mutable std::vector<qint64> LineOffsets;
};
