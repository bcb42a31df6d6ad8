// TLinesView's selection as the user makes it: with the mouse (a drag, which scrolls when held
// beyond an edge, a shift-click, a double-click for a word), with the keys and the context menu,
// and its copying to the clipboard and the desktop's primary selection.
#include "gui/lines/LinesView.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>

#include "gui/lines/LinesMimeData.h"

namespace {

// How often a drag held beyond the top or the bottom edge scrolls by a line.
constexpr int DragScrollMilliseconds = 50;

} // namespace

QString TLinesView::SelectedText() const {
    // The whole text is built at once here, unlike in Copy, which hands over the store and the two
    // ends.
    if (!HasSelection()) {
        return {};
    }
    const auto [start, end] = std::minmax(Anchor, Cursor);
    return JoinedText(*Store, start, end);
}

void TLinesView::SelectAll() {
    const std::size_t count = Store->Count();
    // With no lines, count - 1 below would wrap around.
    if (count == 0) {
        return;
    }
    Anchor = {};
    Cursor = {count - 1, int(Store->LineText(count - 1).size())};
    viewport()->update();
    OfferPrimarySelection();
}

void TLinesView::Copy() {
    if (!HasSelection()) {
        return;
    }
    const auto [start, end] = std::minmax(Anchor, Cursor);
    // The clipboard takes ownership of the object, which shares the store, so a later SetLines
    // does not change what was copied.
    QGuiApplication::clipboard()->setMimeData(new TLinesMimeData(Store, start, end),
                                              QClipboard::Clipboard);
}

void TLinesView::OfferPrimarySelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A click that selects nothing leaves the earlier offer in place.
    if (!HasSelection() || !clipboard->supportsSelection()) {
        return;
    }
    const auto [start, end] = std::minmax(Anchor, Cursor);
    clipboard->setMimeData(new TLinesMimeData(Store, start, end), QClipboard::Selection);
}

void TLinesView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::SelectAll) {
        SelectAll();
    } else if (event == QKeySequence::Copy) {
        Copy();
    } else if (event == QKeySequence::MoveToStartOfDocument) {
        // The document keys only scroll; the selection stays as it is.
        verticalScrollBar()->setValue(0);
    } else if (event == QKeySequence::MoveToEndOfDocument) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    } else {
        QAbstractScrollArea::keyPressEvent(event); // the arrows and the page keys scroll
        return;
    }
    event->accept();
}

void TLinesView::SetCursorFromMouse(QPoint point) {
    const TTextPosition position = PositionAt(point);
    // Mouse moves within one character cause no repaint.
    if (position != Cursor) {
        Cursor = position;
        viewport()->update();
    }
}

void TLinesView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (!(event->modifiers() & Qt::ShiftModifier)) {
        Anchor = PositionAt(point);
    }
    // A plain click thus starts with an empty selection, while a shift-click keeps the old anchor
    // and stretches from it to the pointer.
    Cursor = Anchor;
    SetCursorFromMouse(point);
    Dragging = true;
    LastMousePoint = point;
    // SetCursorFromMouse does not repaint when the cursor already equals the anchor, which would
    // leave the old highlight on screen.
    viewport()->update();
}

void TLinesView::mouseMoveEvent(QMouseEvent* event) {
    if (!Dragging) {
        return;
    }
    LastMousePoint = event->position().toPoint();
    SetCursorFromMouse(LastMousePoint);
    const bool outside = LastMousePoint.y() < 0 || LastMousePoint.y() >= viewport()->height();
    // Starting a running timer begins its interval anew, so constant movement outside would hold
    // the scrolling back.
    if (outside && !DragScrollTimer.isActive()) {
        DragScrollTimer.start(DragScrollMilliseconds, this);
    } else if (!outside) {
        DragScrollTimer.stop();
    }
}

void TLinesView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !Dragging) {
        return;
    }
    Dragging = false;
    DragScrollTimer.stop();
    // Offered once the drag ends, not at each move.
    OfferPrimarySelection();
}

void TLinesView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || Store->Count() == 0) {
        return;
    }
    // The word under the pointer.
    const TTextPosition at = PositionAt(event->position().toPoint());
    const auto [from, to] = WordAround(Store->LineText(at.Line), at.Column);
    Anchor = {at.Line, from};
    Cursor = {at.Line, to};
    viewport()->update();
    // A double-click does not set Dragging, so the release after it returns early and cannot make
    // this offer.
    OfferPrimarySelection();
}

void TLinesView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("&Copy"), this, &TLinesView::Copy);
    // Shows the key beside the entry; the menu and its actions last only until this method
    // returns, and keyPressEvent handles the key itself.
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(HasSelection());
    QAction* all = menu.addAction(tr("Select All"), this, &TLinesView::SelectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(Store->Count() > 0);
    menu.exec(event->globalPos());
}

void TLinesView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != DragScrollTimer.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    // One line a tick, up when the pointer is above the viewport and down otherwise; the scroll
    // bar stops at its own ends.
    bar->setValue(bar->value() + (LastMousePoint.y() < 0 ? -1 : 1));
    // A pointer held still sends no move events, yet after the scroll the same point lies over
    // another line, so the selection is extended here.
    SetCursorFromMouse(LastMousePoint);
}
