/*
 * Gathers a request's lines in Pending and, on Show, puts them on one of two stacked pages chosen
 * by their count, emptying the other page. Text reads from the page in front rather than from
 * Pending, so lines appended but not yet shown are absent from it.
 */
#include "gui/ResultMemo.h"

#include <QAccessible>
#include <QPlainTextEdit>

#include "gui/lines/LinesViewAccessible.h"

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
    // The view is read by screen readers through its own accessible interface, which Qt asks
    // its factory for.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(LinesViewAccessible);
        return true;
    }();
    (void)factoryInstalled;
}

void TResultMemo::Clear() {
    // Viewer may still share the old store after a long result, so a new one is made instead of
    // emptying it in place.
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
        // Span takes the index of the last line, so the empty store is handled apart: count - 1
        // would wrap round at 0.
        Editor->setPlainText(count == 0 ? QString() : FromLocal8Bit(Pending->Span(0, count - 1)));
        Viewer->SetLines(nullptr);
    } else {
        Editor->clear();
        Viewer->SetLines(Pending);
        page = Viewer;
    }
    if (page != currentWidget()) {
        // Read before the switch, because the old page loses the focus once it is hidden.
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
    return lines.Count() == 0 ? QString() : FromLocal8Bit(lines.Span(0, lines.Count() - 1));
}

bool TResultMemo::IsEditable() const {
    return currentWidget() == Editor;
}
