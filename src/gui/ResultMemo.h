// The result box: the lines of a request reach it as a line sink and show in one of two pages.
// A result of ordinary size shows in an editable plain-text box, as every text box of the window
// does. A result too long for that box to hold at once (hundreds of thousands of lines cost it
// seconds and hundreds of megabytes) shows in TLinesView, a read-only view that keeps the lines
// in one compact buffer, lays out only the lines on screen, and still selects and copies them all.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QStackedWidget>
#include <QString>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "WordFinder.h"

class QPlainTextEdit;
class QTextLayout;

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

// Sets up a plain-text box as the window's text boxes are: wrapped at its width, scrolled up and
// down only when its text needs it, and left by Tab.
void SetUpTextBox(QPlainTextEdit& box);

// Memo1: a line sink whose lines show once Show is called. Lines appended after Clear replace the
// previous result on Show; until then the box shows nothing of them, so a request that fails
// part way leaves no half result.
class TResultMemo final : public QStackedWidget, public TLineSink {
    Q_OBJECT

public:
    // Shows text as its only line(s), in the editable box.
    TResultMemo(const QString& text, QWidget* parent);

    // A result of at most this many lines shows in the editable box, a longer one in the view.
    std::size_t EditableLineLimit = 20000;

    void Clear() override;
    void Append(std::string_view line) override;
    // Shows the lines appended since Clear.
    void Show();

    // The text shown, lines joined by '\n' (in the editable box, with what the user typed).
    QString Text() const;
    bool IsEditable() const;
    // The page showing now: Editor or Viewer.
    QWidget* Page() const { return currentWidget(); }

    QPlainTextEdit* Editor;
    TLinesView* Viewer;

private:
    std::shared_ptr<TLineStore> Pending;
};
