// The result box on its own under Qt's offscreen platform: the lines view draws its lines as the
// editable text box draws the same lines, and selects, scrolls and copies what it shows.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "gui/ResultMemo.h"

namespace {

// Sized in pixels rather than points, so the text has the same height whatever resolution the
// platform reports; the style hint asks for another sans serif face where Arial is missing.
QFont PanelFont() {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(20);
    return font;
}

// Two result boxes side by side with the window's font and Memo1's size: one showing its lines in
// the editable box, the other in the lines view.
class TResultMemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Panel.setFont(PanelFont());
        Panel.resize(700, 400);
        // Both boxes have the same size, so lines wrap at the same width and the grabbed images
        // can be compared pixel by pixel.
        Editable.setGeometry(0, 0, 329, 385);
        Viewed.setGeometry(340, 0, 329, 385);
        // With a limit of 0 even a one-line result goes to the lines view. Editable keeps its
        // default limit, which has to admit the 40-line case for the comparison to be between the
        // two kinds of box.
        Viewed.EditableLineLimit = 0;
        Panel.show();
        // A caret would appear in the grabbed image of the text box and make it differ from the
        // lines view.
        Elsewhere.setFocus(); // no caret in the text box
    }

    // Gives both boxes the same result through the calls in their required order: Clear, one
    // Append for each line, then Show, which makes the lines visible. Pending events are handled
    // before returning, so that callers grab, click or measure a settled layout.
    void ShowLines(const std::vector<std::string>& lines) {
        for (TResultMemo* memo : {&Editable, &Viewed}) {
            memo->Clear();
            for (const std::string& line : lines) {
                memo->Append(line);
            }
            memo->Show();
        }
        QCoreApplication::processEvents();
    }

    // Declared before its children: members are destroyed in reverse order, so the children are
    // gone before Panel, which would otherwise try to delete widgets that are not on the heap.
    QWidget Panel;
    QLineEdit Elsewhere{&Panel};
    TResultMemo Editable{QStringLiteral("Translations show here"), &Panel};
    TResultMemo Viewed{QStringLiteral("Translations show here"), &Panel};
};

std::vector<std::string> NumberedLines(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        lines.push_back(" LINE " + std::to_string(i));
    }
    return lines;
}

TEST_F(TResultMemoTest, ViewDrawsItsLinesAsTheTextBoxDoes) {
    const std::vector<std::vector<std::string>> cases = {
        {" HELLO"},
        {""},
        {"Unhandled characters \"x \xc3\xa9\" ignored.", "********************", " I"},
        // Longer than the box is wide: wrapped at a blank, and a word too long for one line.
        {" ABSOLUTELY MAGNIFICENT WORDS TOGETHER", " ", " " + std::string(40, 'W') + " END"},
        NumberedLines(40), // more than fit: both show a scroll bar
    };
    for (const auto& lines : cases) {
        // The first line names the case in a failure, so a case needs at least one line.
        SCOPED_TRACE(lines.front());
        ShowLines(lines);
        ASSERT_TRUE(Editable.IsEditable());
        ASSERT_FALSE(Viewed.IsEditable());
        // A scroll bar takes width from the viewport, so if just one box had it, wrapping and
        // image size would differ too.
        EXPECT_EQ(Editable.Editor->verticalScrollBar()->isVisible(),
                  Viewed.Viewer->verticalScrollBar()->isVisible());
        const QImage edited = Editable.Editor->viewport()->grab().toImage();
        const QImage viewed = Viewed.Viewer->viewport()->grab().toImage();
        EXPECT_EQ(edited, viewed);
        // The pictures are kept for looking at after a failure; a later failing case overwrites
        // those of an earlier one.
        if (edited != viewed) {
            edited.save(QStringLiteral("/tmp/edited.png"));
            viewed.save(QStringLiteral("/tmp/viewed.png"));
        }
        EXPECT_EQ(Viewed.Text(), Editable.Text());
    }
}

// The text a person selected, as the clipboard would take it.
QString Selected(const TResultMemo& memo) {
    // QTextCursor separates paragraphs with U+2029 where the lines view gives '\n', so the
    // separator is replaced before the two can be compared.
    return memo.IsEditable()
               ? memo.Editor->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n')
               : memo.Viewer->SelectedText();
}

TEST_F(TResultMemoTest, MouseAndKeysSelectAndScrollAsInTheTextBox) {
    std::vector<std::string> lines = NumberedLines(60);
    // One line long enough to wrap moves those below it down, so a gesture's height no longer maps
    // to a line by simple division.
    lines[2] = " ABSOLUTELY MAGNIFICENT WORDS TOGETHER FOREVER AND EVER";
    ShowLines(lines);
    // Each gesture, on both boxes, from a fresh start at the top.
    using TGesture = std::function<void(QWidget * viewport)>;
    const auto drag = [](QPoint from, QPoint to) {
        // The points are captured by value because the returned gesture runs after this call has
        // ended.
        return [from, to](QWidget* viewport) {
            QTest::mousePress(viewport, Qt::LeftButton, {}, from);
            QTest::mouseMove(viewport, to);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        };
    };
    const struct {
        const char* Name;
        TGesture Gesture;
    } gestures[] = {
        {"drag within a line", drag({20, 12}, {60, 14})},
        {"drag over three lines", drag({30, 30}, {90, 100})},
        {"drag upwards into a wrapped line", drag({40, 150}, {100, 60})},
        {"drag past the last line shown", drag({30, 30}, {120, 380})},
        {"shift-click",
         [](QWidget* viewport) {
             // The plain click sets the fixed end of the selection, and the click with Shift moves
             // the other end.
             QTest::mouseClick(viewport, Qt::LeftButton, {}, {50, 10});
             QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, {80, 120});
         }},
        {"double-click on a word",
         [](QWidget* viewport) {
             QTest::mouseDClick(viewport, Qt::LeftButton, {}, {100, 58});
         }},
        {"scroll to the end, then drag there",
         [](QWidget* viewport) {
             // The key goes to the scroll area, the viewport's parent, while mouse events go to
             // the viewport itself.
             QTest::keyClick(viewport->parentWidget(), Qt::Key_End, Qt::ControlModifier);
             QTest::mouseClick(viewport, Qt::LeftButton, {}, {10, 300});
             QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, {200, 370});
         }},
    };
    for (const auto& g : gestures) {
        SCOPED_TRACE(g.Name);
        // Showing the lines again drops the selection and scroll position the last gesture left.
        ShowLines(lines);
        g.Gesture(Editable.Editor->viewport());
        g.Gesture(Viewed.Viewer->viewport());
        // Takes the focus from whichever box the gesture gave it to, so that both are drawn
        // unfocused and without a caret.
        Elsewhere.setFocus();
        QCoreApplication::processEvents();
        // Without this, two boxes that both ignored the gesture would pass as equal.
        EXPECT_FALSE(Selected(Viewed).isEmpty());
        EXPECT_EQ(Selected(Viewed), Selected(Editable));
        EXPECT_EQ(Viewed.Viewer->viewport()->grab().toImage(),
                  Editable.Editor->viewport()->grab().toImage());
    }
}

// A drag held below the view scrolls it and takes the lines that come into view along.
TEST_F(TResultMemoTest, DragBelowTheViewScrollsAndSelectsOn) {
    ShowLines(NumberedLines(200));
    QWidget* viewport = Viewed.Viewer->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, {10, 10});
    QTest::mouseMove(viewport, {40, viewport->height() + 20});
    // No more mouse events are sent while waiting; the event loop runs, so the scrolling has to
    // continue by itself while the button is held.
    QTest::qWait(600);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, {40, viewport->height() + 20});
    const std::size_t top = Viewed.Viewer->TopLine();
    EXPECT_GT(top, 0u);
    const QString selected = Viewed.Viewer->SelectedText();
    EXPECT_TRUE(selected.startsWith("LINE 0\n LINE 1\n")) << selected.left(40).toStdString();
    EXPECT_TRUE(selected.contains(" LINE " + QString::number(top + 10))) << top;

    // Released, the view holds still.
    QTest::qWait(200);
    EXPECT_EQ(Viewed.Viewer->TopLine(), top);
}

TEST_F(TResultMemoTest, SelectAllAndCopyPutEveryLineOnTheClipboard) {
    std::vector<std::string> lines = NumberedLines(5000);
    lines[17] = "Unhandled characters \"x \xc3\xa9\" ignored.";
    // An empty last line makes the expected text end in '\n', so a copy that dropped it would be
    // noticed.
    lines.back() = "";
    ShowLines(lines);
    QStringList expected;
    for (const std::string& line : lines) {
        expected << QString::fromStdString(line);
    }
    for (TResultMemo* memo : {&Editable, &Viewed}) {
        SCOPED_TRACE(memo->IsEditable() ? "text box" : "lines view");
        // Cleared for each box, or the second could pass on the text the first one copied.
        QGuiApplication::clipboard()->clear();
        memo->Page()->setFocus();
        QTest::keyClick(memo->Page(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo->Page(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), expected.join(u'\n'));
    }

    // A part of a line, then nothing: copying no selection leaves the clipboard as it was.
    QTest::mouseClick(Viewed.Viewer->viewport(), Qt::LeftButton, {}, {20, 12});
    // Both clicks are at the same height, so this selects a part of the first line; the view must
    // still be at its top after selecting all.
    QTest::mouseClick(Viewed.Viewer->viewport(), Qt::LeftButton, Qt::ShiftModifier, {60, 12});
    QTest::keyClick(Viewed.Page(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Viewed.Viewer->SelectedText());
    EXPECT_TRUE(QString(" LINE 0").contains(QGuiApplication::clipboard()->text()));
    // A plain click drops the selection, so the copy that follows has nothing to take.
    QTest::mouseClick(Viewed.Viewer->viewport(), Qt::LeftButton, {}, {20, 12});
    QTest::keyClick(Viewed.Page(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QString(" LINE 0").contains(QGuiApplication::clipboard()->text()));
    // Any string contains the empty one, so the check above would also pass on an emptied
    // clipboard.
    EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST_F(TResultMemoTest, NewResultReplacesTheOldOnlyWhenShownAndClearFreesIt) {
    ShowLines(NumberedLines(100));
    // Gives Clear a selection to drop; one that outlived its lines would refer to text no longer
    // there.
    Viewed.Viewer->SelectAll();
    Viewed.Clear();
    Viewed.Append(" HALF");
    EXPECT_EQ(Viewed.Text(), ""); // not shown until Show
    EXPECT_FALSE(Viewed.Viewer->HasSelection());
    Viewed.Show();
    EXPECT_EQ(Viewed.Text(), " HALF");
    EXPECT_FALSE(Viewed.Viewer->HasSelection());
    // A single line fits the box, so nothing of the scroll range of the 100 lines may remain.
    EXPECT_EQ(Viewed.Viewer->verticalScrollBar()->maximum(), 0);

    // The small result goes to the editable box, and the focus with it.
    Viewed.EditableLineLimit = 1;
    ShowLines(NumberedLines(3));
    // The view must hold the focus before the switch to the text box, or there would be none to
    // hand over.
    Viewed.Viewer->setFocus();
    Viewed.Clear();
    Viewed.Append(" ONE");
    Viewed.Show();
    EXPECT_TRUE(Viewed.IsEditable());
    EXPECT_EQ(QApplication::focusWidget(), Viewed.Editor);
    EXPECT_EQ(Viewed.Text(), " ONE");
}

// The pieces of all that text gives: ranges of it, and the line, word or character at an
// offset; all's fourth line starts at line3 and its sixth, an empty one, at line5.
void ExpectTextPieces(QAccessibleTextInterface& text, const QString& all, int line3, int line5) {
    const std::pair<int, int> ranges[] = {{0, int(all.size())},
                                          {3, 10},
                                          {line3 + 22, line3 + 27},
                                          {int(all.size()) - 3, int(all.size())}};
    for (const auto& [from, to] : ranges) {
        EXPECT_EQ(text.text(from, to), all.mid(from, to - from)) << from;
    }

    const struct {
        int Offset;
        QAccessible::TextBoundaryType Boundary;
        QString Text;
        int Start;
    } pieces[] = {
        {line3 + 3, QAccessible::LineBoundary, "Unhandled characters \"x é\" ignored.\n", line3},
        {line3 + 3, QAccessible::WordBoundary, "Unhandled", line3},
        {line3 + 24, QAccessible::CharBoundary, "é", line3 + 24},
        {line5, QAccessible::LineBoundary, "\n", line5},
        {int(all.size()), QAccessible::LineBoundary, " LINE 39", int(all.size()) - 8},
    };
    for (const auto& p : pieces) {
        SCOPED_TRACE(p.Offset);
        // Starts at -2, which is neither an offset nor the -1 that stands for no piece, so a value
        // left unset shows up.
        int start = -2;
        int end = -2;
        EXPECT_EQ(text.textAtOffset(p.Offset, p.Boundary, &start, &end), p.Text);
        EXPECT_EQ(start, p.Start);
        EXPECT_EQ(end, p.Start + p.Text.size());
    }
}

TEST_F(TResultMemoTest, ScreenReadersReadTheViewAsText) {
    std::vector<std::string> lines = NumberedLines(40);
    lines[3] = "Unhandled characters \"x \xc3\xa9\" ignored.";
    lines[5] = "";
    ShowLines(lines);
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(Viewed.Viewer);
    ASSERT_NE(view, nullptr);
    QAccessibleTextInterface* text = view->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(view->state().readOnly);
    EXPECT_TRUE(view->state().multiLine);

    const QString all = Viewed.Text();
    const int line3 = int(all.indexOf("Unhandled"));
    // The first "\n\n" ends the fifth line and then the empty sixth, which starts at the second
    // '\n'. Here three lines of 8 units put line3 at 24, and 36 and 8 more put line5 at 68.
    const int line5 = int(all.indexOf("\n\n")) + 1;
    EXPECT_EQ(text->characterCount(), all.size());
    ExpectTextPieces(*text, all, line3, line5);
    int start = -2;
    int end = -2;
    EXPECT_EQ(text->textAfterOffset(line3, QAccessible::LineBoundary, &start, &end), " LINE 4\n");
    EXPECT_EQ(text->textBeforeOffset(line3, QAccessible::LineBoundary, &start, &end), " LINE 2\n");
    // Offset 2 is in the first line, which has none before it: the answer is empty text and a
    // start of -1.
    EXPECT_EQ(text->textBeforeOffset(2, QAccessible::LineBoundary, &start, &end), "");
    EXPECT_EQ(start, -1);

    // Units 2 to 8 are "INE 0\n ", so the selection crosses a line break.
    text->setSelection(0, 2, 9);
    EXPECT_EQ(Viewed.Viewer->SelectedText(), all.mid(2, 7));
    EXPECT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(2, 9));
    for (const int offset : {0, 5, line3 + 24}) {
        const QRect rect = text->characterRect(offset);
        ASSERT_FALSE(rect.isEmpty()) << offset;
        // Probes one pixel in from the left edge at half height, inside the character's own
        // rectangle, so the point must lead back to the same offset.
        EXPECT_EQ(text->offsetAtPoint(rect.topLeft() + QPoint(1, rect.height() / 2)), offset);
    }
    text->setCursorPosition(int(all.size()));
    EXPECT_TRUE(text->characterRect(int(all.size()) - 1).isValid()); // scrolled into view
    // Setting the cursor also drops the selection made above.
    EXPECT_EQ(text->selectionCount(), 0);
}

} // namespace
