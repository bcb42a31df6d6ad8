// The window's phone-number mode: the ranked renderings of a number in the result box, the mode
// that Enter and the test numbers follow, never stored, the texts that say which mode is on, and
// the phone finder that follows the dictionary the window reads.
#include "MainWindowFixture.h"

#include <QAbstractButton>
#include <QFile>

#include "phone/PhoneWords.h"

namespace {

TEST_F(TMainWindowTest, PhoneNumberModeShowsTheRankedRenderings) {
    // 3569377 spells FLOWERS, FLOW and ERS; 22 spells AA, AB, BA and BB.
    WriteFile("Full.Dic", "flowers flow ers hello\naa ab ba bb\n");
    StartWindow();
    EXPECT_FALSE(Form->PhoneModeChk->isChecked());
    QTest::mouseClick(Form->PhoneModeChk, Qt::LeftButton);
    ASSERT_TRUE(Form->PhoneModeChk->isChecked());
    const struct {
        QString Input;
        QStringList Lines;
    } cases[] = {
        {"+1 (800) 356-9377",
         {"4 renderings:", "+1-800-FLOWERS", "+1-800-FLOW-377", "+1-800-FLOW-ERS",
          "+1-800-356-9-ERS"}},
        {"1.800.FLOWERS",
         {"4 renderings:", "1-800-FLOWERS", "1-800-FLOW-377", "1-800-FLOW-ERS", "1-800-3569-ERS"}},
        {"+1 356 9377",
         {"4 renderings:", "+1-FLOWERS", "+1-FLOW-377", "+1-FLOW-ERS", "+1-356-9-ERS",
          "(\"+1 356 9377\": not a valid international number)"}},
        {"+44 20 7946 0000", {"No words fit this number."}},
        {"356*9377",
         {"\"356*9377\" is not a phone number: \"*\" (U+002A) is not a digit, a letter or a "
          "separator"}},
        {"", {"\"\" is not a phone number: it holds no digit"}},
        {"1234567890123456",
         {"\"1234567890123456\" is not a phone number: it has 16 digits, more than 15"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Input.toStdString());
        EXPECT_EQ(Generate(c.Input), c.Lines);
    }

    // More renderings than are shown: the header says so, and the best ten follow.
    const QStringList many = Generate("+1 800 222 2222");
    ASSERT_EQ(many.size(), 11);
    EXPECT_EQ(many[0], "440 renderings, the best 10:");
    EXPECT_EQ(many.mid(1, 3),
              (QStringList{"+1-800-222-22-AA", "+1-800-222-22-AB", "+1-800-222-22-BA"}));

    // Enter and a test number run in the mode in force.
    Form->WordEdt->setText("1-800-FLOW-ERS");
    QTest::keyClick(Form->WordEdt, Qt::Key_Return);
    EXPECT_EQ(Lines(Form->Memo1).mid(0, 2), (QStringList{"4 renderings:", "1-800-FLOWERS"}));
    ClickListEntry(0);
    EXPECT_EQ(Lines(Form->Memo1),
              (QStringList{"1 rendering:", "HELLO",
                           "(\"43556\": not a valid number in region " +
                               QString::fromStdString(DefaultPhoneRegion()) + ")"}));

    // Off again, the request is the word finder's; the mode is never stored.
    QTest::mouseClick(Form->PhoneModeChk, Qt::LeftButton);
    EXPECT_EQ(Generate("+1 (800) 356-9377").first(), "Unhandled characters \"+ (00) -\" ignored.");
    QTest::mouseClick(Form->PhoneModeChk, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(PathOf("Dic.ini"))));
    Ui.reset();
    Form.reset();
    StartWindow();
    EXPECT_FALSE(Form->PhoneModeChk->isChecked());
}

// Every text a person or a screen reader meets on the window, the result box's lines apart: each
// label's and button's text, each control's accessible name and tool tip, the edit box's text
// and its placeholder.
QStringList WindowTexts(const QWidget& window) {
    QStringList texts;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        texts << widget->accessibleName() << widget->toolTip();
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            texts << label->text();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            texts << button->text();
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            texts << edit->text() << edit->placeholderText();
        }
    }
    return texts;
}

TEST_F(TMainWindowTest, PhoneNumberModeSaysWhatItDoesAndClearsTheResult) {
    WriteFile("Full.Dic", "flowers hello ohm rare mod\n");
    StartWindow();
    const QStringList digitTexts = WindowTexts(*Form);
    EXPECT_EQ(Generate("43556"), QStringList{" HELLO"});
    Form->WordEdt->setText("43556");

    QTest::mouseClick(Form->PhoneModeChk, Qt::LeftButton);
    EXPECT_EQ(Lines(Form->Memo1), QStringList{""});
    EXPECT_EQ(Form->Label1->text(),
              "Enter a phone number, such as +1 (800) 356-9377. Words go after the area code.");
    EXPECT_EQ(Form->GenerateBtn->text(), "Find phone words");
    EXPECT_EQ(Form->GenerateBtn->accessibleName(), "Find phone words");
    EXPECT_EQ(Form->WordEdt->accessibleName(), "Phone number");
    // The prompt wraps within its label and the button's text fits the button.
    EXPECT_LE(Form->Label1->heightForWidth(Form->Label1->width()), Form->Label1->height());
    EXPECT_LE(Form->GenerateBtn->sizeHint().width(), Form->GenerateBtn->width());
    EXPECT_EQ(Generate("+1 800 356 9377"), (QStringList{"1 rendering:", "+1-800-FLOWERS"}));
    // The area code stays digits, as on the command line: 646 would spell OHM.
    EXPECT_EQ(Generate("(646) 727-3663"),
              (QStringList{"3 renderings:", "646-RARE-MOD", "646-RARE-663", "646-727-3-MOD"}));
    // A number pasted from a web page, with a no-break space and an en dash.
    EXPECT_EQ(Generate(QString::fromUtf8("+1\xc2\xa0"
                                         "800\xe2\x80\x93"
                                         "3569377")),
              (QStringList{"1 rendering:", "+1-800-FLOWERS"}));

    // Off again: the result is cleared and every text is the digit request's, exactly.
    Form->WordEdt->setText("43556");
    QTest::mouseClick(Form->PhoneModeChk, Qt::LeftButton);
    EXPECT_EQ(Lines(Form->Memo1), QStringList{""});
    EXPECT_EQ(WindowTexts(*Form), digitTexts);
    EXPECT_EQ(
        Form->Label1->text(),
        "Enter numbers 1 through 9.      (1 is treated as a space character, others ignored)");
    EXPECT_EQ(Form->GenerateBtn->text(), "Generate words");
    // The keyboard switches it too.
    Form->PhoneModeChk->setFocus();
    QTest::keyClick(Form->PhoneModeChk, Qt::Key_Space);
    EXPECT_TRUE(Form->PhoneModeChk->isChecked());
    EXPECT_EQ(Form->GenerateBtn->text(), "Find phone words");
}

TEST_F(TMainWindowTest, PhoneNumberModeFollowsTheDictionaryItReads) {
    FileAnswers = {std::nullopt}; // no dictionary at start: the dialog is cancelled
    StartWindow();
    const auto run = [this](bool phoneMode, const QString& input) {
        Form->PhoneModeChk->setChecked(phoneMode);
        Form->WordEdt->setText(input);
        QTest::mouseClick(Form->GenerateBtn, Qt::LeftButton);
        return Lines(Form->Memo1);
    };
    const QStringList none{"No words fit this number."};
    EXPECT_EQ(run(true, "+44 20 7946 0000"), none);
    // A word request in between indexes the empty list, under the phone finder built over it.
    EXPECT_EQ(run(false, "43556"), QStringList{""});
    EXPECT_EQ(run(true, "+44 20 7946 0000"), none);

    WriteFile("words.txt", "flowers\n");
    MainDictionary->OpenDictionary(PathOf("words.txt"));
    EXPECT_EQ(run(true, "+1 800 356 9377"), (QStringList{"1 rendering:", "+1-800-FLOWERS"}));
    WriteFile("words.txt", "flow\n");
    MainDictionary->OpenDictionary(PathOf("words.txt"));
    EXPECT_EQ(run(false, "3569"), QStringList{" FLOW"});
    EXPECT_EQ(run(true, "+1 800 356 9377"), (QStringList{"1 rendering:", "+1-800-FLOW-377"}));
}

} // namespace
