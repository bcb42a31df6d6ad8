// The window's list of test numbers: a number selected with the mouse or the keyboard runs, a
// click on the selected one runs it again, and a list with nothing selected runs nothing.
#include "MainWindowFixture.h"

#include "TestNumbers.h"

namespace {

TEST_F(TMainWindowTest, ClickOnTheSelectedTestNumberRunsItAgain) {
    WriteFile("Full.Dic", WordListText);
    StartWindow();
    ClickListEntry(0);
    Form->WordEdt->setText("228");
    QTest::mouseClick(Form->ListBox1->viewport(), Qt::RightButton, {},
                      Form->ListBox1->visualItemRect(Form->ListBox1->item(0)).center());
    EXPECT_EQ(Form->WordEdt->text(), "228"); // only the left button runs it
    ClickListEntry(0);
    EXPECT_EQ(Form->WordEdt->text(), TestNumbers[0].Digits);
    EXPECT_EQ(Lines(Form->Memo1), QStringList{" HELLO"});

    // Selected with the keyboard, then clicked.
    Form->ListBox1->setFocus();
    QTest::keyClick(Form->ListBox1, Qt::Key_End);
    Form->WordEdt->setText("228");
    ClickListEntry(5);
    EXPECT_EQ(Form->WordEdt->text(), TestNumbers[5].Digits);
    EXPECT_EQ(Lines(Form->Memo1), (QStringList{" GOOD DOG", " HOME DOG"}));
}

TEST_F(TMainWindowTest, TestNumberSelectedByMouseOrKeyboardRunsIt) {
    WriteFile("Full.Dic", WordListText);
    StartWindow();
    ClickListEntry(5);
    EXPECT_EQ(Form->WordEdt->text(), TestNumbers[5].Digits);
    EXPECT_EQ(Lines(Form->Memo1), (QStringList{" GOOD DOG", " HOME DOG"}));
    ClickListEntry(0);
    EXPECT_EQ(Form->WordEdt->text(), TestNumbers[0].Digits);
    EXPECT_EQ(Lines(Form->Memo1), QStringList{" HELLO"});

    Form->ListBox1->setFocus();
    const struct {
        Qt::Key Key;
        QString Number;
        QStringList Lines;
    } keys[] = {
        {Qt::Key_End, TestNumbers[5].Digits, {" GOOD DOG", " HOME DOG"}},
        {Qt::Key_Up, TestNumbers[4].Digits, {""}},
        {Qt::Key_Home, TestNumbers[0].Digits, {" HELLO"}},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.Number.toStdString());
        QTest::keyClick(Form->ListBox1, k.Key);
        EXPECT_EQ(Form->WordEdt->text(), k.Number);
        EXPECT_EQ(Lines(Form->Memo1), k.Lines);
    }
}

TEST_F(TMainWindowTest, ListWithNothingSelectedRunsNothing) {
    WriteFile("Full.Dic", WordListText);
    StartWindow();
    ClickListEntry(0);
    Form->WordEdt->setText("228");
    Form->ListBox1->clearSelection();
    EXPECT_EQ(Form->WordEdt->text(), "228");
    EXPECT_EQ(Lines(Form->Memo1), QStringList{" HELLO"});
}

} // namespace
