// The result box: the lines of a request reach it as a line sink and show in one of two pages.
// A result of ordinary size shows in an editable plain-text box, as every text box of the window
// does. A result too long for that box to hold at once (hundreds of thousands of lines cost it
// seconds and hundreds of megabytes) shows in TLinesView (LinesView.h), a read-only view that
// keeps the lines in one compact buffer.
#pragma once

#include <QStackedWidget>
#include <QString>

#include <cstddef>
#include <memory>
#include <string_view>

#include "gui/lines/LinesView.h"
#include "words/WordFinder.h"

class QPlainTextEdit;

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
