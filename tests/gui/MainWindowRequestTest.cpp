// The window's requests: the focus at the start and the tab order, the Generate button and Enter
// in WordEdt, and what the result box gives to a copy and keeps of what is typed into it.
#include "MainWindowFixture.h"

#include <QClipboard>
#include <QProcess>

#include <cstddef>

namespace {

TEST_F(TMainWindowTest, StartsWithTheFocusOnTheButtonAndTabsInTheStoredOrder) {
    WriteFile("Full.Dic", WordListText);
    StartWindow();
    EXPECT_EQ(Form->WordEdt->text(), "43556");
    EXPECT_EQ(Lines(Form->Memo1), QStringList{"Translations show here"});

    // The stored order, then the phone-mode switch that comes after it, and round again.
    std::vector<QWidget*> visited{QApplication::focusWidget()};
    for (int step = 0; step < 6; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    // Memo1 takes the focus in the page that shows its lines.
    const std::vector<QWidget*> expected{Form->GenerateBtn,   Form->Memo2,    Form->WordEdt,
                                         Form->Memo1->Page(), Form->ListBox1, Form->PhoneModeChk,
                                         Form->GenerateBtn};
    EXPECT_EQ(visited, expected);
}

TEST_F(TMainWindowTest, GenerateButtonShowsTheLinesOfWordEdt) {
    WriteFile("Full.Dic", WordListText);
    StartWindow();
    const struct {
        QString Input;
        QStringList Lines;
    } cases[] = {
        {"43556", {" HELLO"}},
        {"228", {" ACT", " BAT", " CAT"}},
        {"41228", {" I ACT", " I BAT", " I CAT"}},
        {"46631364", {" GOOD DOG", " HOME DOG"}},
        {"999", {""}},
        {"4x12a28",
         {"Unhandled characters \"xa\" ignored.", "********************", " I ACT", " I BAT",
          " I CAT"}},
        {"4 é", {"Unhandled characters \" é\" ignored.", "********************", " I"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Input.toStdString());
        Form->WordEdt->setText(c.Input);
        QTest::mouseClick(Form->GenerateBtn, Qt::LeftButton);
        EXPECT_EQ(Lines(Form->Memo1), c.Lines);
        EXPECT_EQ(Form->WordEdt->text(), c.Input);
    }
}

TEST_F(TMainWindowTest, EnterInWordEdtRunsTheRequest) {
    WriteFile("Full.Dic", WordListText);
    StartWindow();
    Form->WordEdt->setFocus();
    const struct {
        Qt::Key Key;
        QString Input;
        QStringList Lines;
    } keys[] = {
        {Qt::Key_Return, "228", {" ACT", " BAT", " CAT"}},
        {Qt::Key_Enter, "46631364", {" GOOD DOG", " HOME DOG"}},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.Input.toStdString());
        Form->WordEdt->setText(k.Input);
        QTest::keyClick(Form->WordEdt, k.Key);
        EXPECT_EQ(Lines(Form->Memo1), k.Lines);
        EXPECT_EQ(QApplication::focusWidget(), Form->WordEdt);
    }
}

// Select all and copy in Memo1 gives exactly the lines the command line prints for the same
// request over the same dictionary, in the editable box and in the lines view alike.
TEST_F(TMainWindowTest, SelectAllAndCopyGiveTheCommandLinesLines) {
    // 2 spells a, b and c: five segments of 2 make 243 lines.
    WriteFile("Full.Dic", "a b c\nact bat cat\nHello\n");
    StartWindow();
    Form->Memo1->EditableLineLimit = 100;
    const struct {
        QString Input;
        bool Editable;
    } cases[] = {
        {"43556", true},
        {"2121212", true},
        {"x21212121é2", false},
        {"999", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Input.toStdString());
        Form->WordEdt->setText(c.Input);
        QTest::mouseClick(Form->GenerateBtn, Qt::LeftButton);
        EXPECT_EQ(Form->Memo1->IsEditable(), c.Editable);

        QProcess cli;
        cli.start(WENDRAKE_CLI,
                  {"--dictionary", QString::fromStdString(PathOf("Full.Dic")), "--", c.Input});
        ASSERT_TRUE(cli.waitForFinished(20000));
        ASSERT_EQ(cli.exitCode(), 0);
        const QString printed = QString::fromLocal8Bit(cli.readAllStandardOutput());

        QGuiApplication::clipboard()->clear();
        QWidget* memo = Form->Memo1->Page();
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text() + "\n", printed);

        // Tab reaches the page that shows the lines, and leaves it for the list.
        Form->WordEdt->setFocus();
        QTest::keyClick(Form->WordEdt, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), memo);
        QTest::keyClick(memo, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Form->ListBox1);
    }
}

// Typing into Memo1 changes what it shows in the editable box and nothing in the lines view; in
// both, the next request shows only its own lines.
TEST_F(TMainWindowTest, TypingIntoMemo1LastsUntilTheNextRequest) {
    WriteFile("Full.Dic", WordListText);
    StartWindow();
    const struct {
        std::size_t Limit;
        QStringList Typed;
    } cases[] = {
        {100, {" ACT", " BAT", " CATnew"}},
        {0, {" ACT", " BAT", " CAT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Limit);
        Form->Memo1->EditableLineLimit = c.Limit;
        Form->WordEdt->setText("228");
        QTest::mouseClick(Form->GenerateBtn, Qt::LeftButton);
        QWidget* page = Form->Memo1->Page();
        page->setFocus();
        QTest::keyClick(page, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(page, "new");
        EXPECT_EQ(Lines(Form->Memo1), c.Typed);
        EXPECT_EQ(Form->WordEdt->text(), "228");
        Form->WordEdt->setText("43556");
        QTest::mouseClick(Form->GenerateBtn, Qt::LeftButton);
        EXPECT_EQ(Lines(Form->Memo1), QStringList{" HELLO"});
    }
}

} // namespace
