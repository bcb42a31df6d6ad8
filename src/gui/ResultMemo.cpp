#include "ResultMemo.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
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

QString FromLocal(std::string_view bytes) {
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Where a position lies in the bytes of its line.
std::size_t ByteOffset(const TLineStore& lines, TTextPosition position) {
    if (position.Column == 0) {
        return 0;
    }
    return static_cast<std::size_t>(
        lines.LineText(position.Line).left(position.Column).toLocal8Bit().size());
}

// The bytes from one position to a later one, lines joined by '\n'.
std::string_view BytesBetween(const TLineStore& lines, TTextPosition from, TTextPosition to) {
    const std::string_view span = lines.Span(from.Line, to.Line);
    const std::size_t start = ByteOffset(lines, from);
    const std::size_t stop = span.size() - lines.Line(to.Line).size() + ByteOffset(lines, to);
    return span.substr(start, stop - start);
}

QString JoinedText(const TLineStore& lines, TTextPosition from, TTextPosition to) {
    return FromLocal(BytesBetween(lines, from, to));
}

// A selection on the clipboard, turned into text only when a program asks to paste it.
class TLinesMimeData final : public QMimeData {
public:
    TLinesMimeData(std::shared_ptr<const TLineStore> lines, TTextPosition from, TTextPosition to)
        : Lines(std::move(lines)), From(from), To(to) {}

    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& mimeType) const override {
        return mimeType == QLatin1String("text/plain");
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (!hasFormat(mimeType)) {
            return {};
        }
        // Text as bytes is UTF-8, which Qt takes as the local 8-bit encoding on this platform:
        // the lines' own bytes, with no detour through a QString twice their size.
        if (type.id() == QMetaType::QByteArray) {
            const std::string_view bytes = BytesBetween(*Lines, From, To);
            return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
        }
        return JoinedText(*Lines, From, To);
    }

private:
    std::shared_ptr<const TLineStore> Lines;
    TTextPosition From;
    TTextPosition To;
};

int ClampedOffset(qint64 offset) {
    return static_cast<int>(std::clamp<qint64>(offset, -1, INT_MAX));
}

// The word around a column of a line: the run of letters and digits on either side of it, as
// [first, last) columns; empty when neither neighbour is one.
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

// The view as a screen reader sees it: a read-only, multi-line text with a selection.
class TLinesViewAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TLinesViewAccessible(TLinesView* view)
        : QAccessibleWidget(view, QAccessible::EditableText) {}

    // Both bases name a text(): the widget's gives the name and description, the text
    // interface's a range of the lines.
    using QAccessibleWidget::text;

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
            const auto [start, end] = std::minmax(anchor, cursor);
            *startOffset = Offset(start);
            *endOffset = Offset(end);
        }
    }
    int selectionCount() const override { return View().HasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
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
    void setCursorPosition(int position) override {
        const TTextPosition at = View().PositionOf(position);
        View().Select(at, at);
        View().ShowLine(at.Line);
    }
    QString text(int startOffset, int endOffset) const override {
        if (endOffset <= startOffset) {
            return {};
        }
        return View().TextBetween(View().PositionOf(startOffset), View().PositionOf(endOffset));
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override {
        const qint64 count = View().CharacterCount();
        *startOffset = *endOffset = -1;
        if (offset < 0 || offset > count ||
            (offset == count && count > 0 && boundaryType == QAccessible::CharBoundary)) {
            return {};
        }
        const TTextPosition at = View().PositionOf(offset);
        const qint64 lineStart = View().OffsetOf({at.Line, 0});
        const QString line = count == 0 ? QString() : View().Lines().LineText(at.Line);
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
        if (end < 0 || end >= characterCount()) {
            *startOffset = *endOffset = -1;
            return {};
        }
        return textAtOffset(end, boundaryType, startOffset, endOffset);
    }
    int characterCount() const override { return ClampedOffset(View().CharacterCount()); }
    QRect characterRect(int offset) const override {
        const QRect rect = View().CharacterRect(View().PositionOf(offset));
        if (rect.isEmpty()) {
            return {};
        }
        return QRect(View().viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = View().viewport()->mapFromGlobal(point);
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
    TLinesView& View() const { return *static_cast<TLinesView*>(widget()); }
    int Offset(TTextPosition position) const { return ClampedOffset(View().OffsetOf(position)); }
};

QAccessibleInterface* LinesViewAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("TLinesView") && object && object->isWidgetType()) {
        return new TLinesViewAccessible(static_cast<TLinesView*>(object));
    }
    return nullptr;
}

const std::shared_ptr<const TLineStore>& NoLines() {
    static const std::shared_ptr<const TLineStore> none = std::make_shared<const TLineStore>();
    return none;
}

} // namespace

void TLineStore::Clear() noexcept {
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
    return FromLocal(Line(index));
}

std::string_view TLineStore::Span(std::size_t first, std::size_t last) const {
    const std::string_view end = Line(last);
    const std::size_t stop = static_cast<std::size_t>(end.data() - Bytes.data()) + end.size();
    return std::string_view(Bytes).substr(Starts[first], stop - Starts[first]);
}

TLinesView::TLinesView(QWidget* parent) : QAbstractScrollArea(parent), Store(NoLines()) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(LinesViewAccessible);
        return true;
    }();
    (void)factoryInstalled;
}

TLinesView::~TLinesView() = default;

void TLinesView::SetLines(std::shared_ptr<const TLineStore> lines) {
    Store = lines ? std::move(lines) : NoLines();
    Anchor = Cursor = TTextPosition{};
    Dragging = false;
    DragScrollTimer.stop();
    LineOffsets.clear();
    ForgetLayouts();
    UpdateScrollRange();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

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
    if (Store->Count() == 0 || !(from < to)) {
        return {};
    }
    return JoinedText(*Store, from, to);
}

void TLinesView::Select(TTextPosition anchor, TTextPosition cursor) {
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
            const qreal next = position.Column < layout.text().size()
                                   ? textLine.cursorToX(position.Column + 1)
                                   : x + QFontMetricsF(font()).averageCharWidth();
            return QRectF(Margin + x, top + textLine.y(), std::max<qreal>(1, next - x),
                          textLine.height())
                .toAlignedRect();
        }
        top += layout.boundingRect().height();
    }
    return {};
}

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

std::size_t TLinesView::TopLine() const {
    return static_cast<std::size_t>(verticalScrollBar()->value());
}

int TLinesView::TextWidth() const {
    return std::max(1, viewport()->width() - 2 * Margin);
}

void TLinesView::ForgetLayouts() {
    Layouts.clear();
}

const QTextLayout& TLinesView::Layout(std::size_t line) const {
    if (const auto found = Layouts.find(line); found != Layouts.end()) {
        return *found->second;
    }
    if (Layouts.size() >= MaxCachedLayouts) {
        Layouts.clear();
    }
    auto layout = std::make_unique<QTextLayout>(Store->LineText(line), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal height = 0;
    for (QTextLine textLine = layout->createLine(); textLine.isValid();
         textLine = layout->createLine()) {
        textLine.setLeadingIncluded(true);
        textLine.setLineWidth(TextWidth());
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
    ForgetLayouts();
    UpdateScrollRange();
}

void TLinesView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        ForgetLayouts();
        UpdateScrollRange();
    }
}

void TLinesView::scrollContentsBy(int, int) {
    viewport()->update();
}

TTextPosition TLinesView::PositionAt(QPoint point) const {
    const std::size_t count = Store->Count();
    if (count == 0) {
        return {};
    }
    std::size_t line = TopLine();
    qreal top = line == 0 ? Margin : 0;
    if (point.y() < top) {
        return {line, 0};
    }
    for (; line < count; ++line) {
        const QTextLayout& layout = Layout(line);
        const qreal height = layout.boundingRect().height();
        if (point.y() < top + height) {
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine textLine = layout.lineAt(i);
                if (point.y() < top + textLine.y() + textLine.height() ||
                    i + 1 == layout.lineCount()) {
                    return {line, textLine.xToCursor(point.x() - Margin)};
                }
            }
        }
        top += height;
    }
    return {count - 1, int(Store->LineText(count - 1).size())};
}

QString TLinesView::SelectedText() const {
    if (!HasSelection()) {
        return {};
    }
    const auto [start, end] = std::minmax(Anchor, Cursor);
    return JoinedText(*Store, start, end);
}

void TLinesView::SelectAll() {
    const std::size_t count = Store->Count();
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
    QGuiApplication::clipboard()->setMimeData(new TLinesMimeData(Store, start, end),
                                              QClipboard::Clipboard);
}

void TLinesView::OfferPrimarySelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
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
    Cursor = Anchor;
    SetCursorFromMouse(point);
    Dragging = true;
    LastMousePoint = point;
    viewport()->update();
}

void TLinesView::mouseMoveEvent(QMouseEvent* event) {
    if (!Dragging) {
        return;
    }
    LastMousePoint = event->position().toPoint();
    SetCursorFromMouse(LastMousePoint);
    const bool outside = LastMousePoint.y() < 0 || LastMousePoint.y() >= viewport()->height();
    if (outside && !DragScrollTimer.isActive()) {
        DragScrollTimer.start(50, this);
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
    OfferPrimarySelection();
}

void TLinesView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("&Copy"), this, &TLinesView::Copy);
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
    bar->setValue(bar->value() + (LastMousePoint.y() < 0 ? -1 : 1));
    SetCursorFromMouse(LastMousePoint);
}

void SetUpTextBox(QPlainTextEdit& box) {
    box.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    box.setTabChangesFocus(true); // Tab walks the tab order instead of typing a tab
}

TResultMemo::TResultMemo(const QString& text, QWidget* parent)
    : QStackedWidget(parent), Editor(new QPlainTextEdit(text)), Viewer(new TLinesView),
      Pending(std::make_shared<TLineStore>()) {
    SetUpTextBox(*Editor);
    addWidget(Editor);
    addWidget(Viewer);
    setCurrentWidget(Editor);
    setFocusProxy(Editor);
}

void TResultMemo::Clear() {
    Pending = std::make_shared<TLineStore>();
    Viewer->SetLines(nullptr);
    Editor->clear();
}

void TResultMemo::Append(std::string_view line) {
    Pending->Append(line);
}

void TResultMemo::Show() {
    const std::size_t count = Pending->Count();
    QWidget* page = Editor;
    if (count <= EditableLineLimit) {
        Editor->setPlainText(count == 0 ? QString() : FromLocal(Pending->Span(0, count - 1)));
        Viewer->SetLines(nullptr);
    } else {
        Editor->clear();
        Viewer->SetLines(Pending);
        page = Viewer;
    }
    if (page != currentWidget()) {
        const bool focused = currentWidget()->hasFocus();
        setCurrentWidget(page);
        setFocusProxy(page);
        if (focused) {
            page->setFocus();
        }
    }
}

QString TResultMemo::Text() const {
    if (IsEditable()) {
        return Editor->toPlainText();
    }
    const TLineStore& lines = Viewer->Lines();
    return lines.Count() == 0 ? QString() : FromLocal(lines.Span(0, lines.Count() - 1));
}

bool TResultMemo::IsEditable() const {
    return currentWidget() == Editor;
}
