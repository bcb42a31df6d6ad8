// The window's controls as they are made: their texts, settings, accessible names and icon,
// and the attribution line that opens the web address.
#include "MainWindowFixture.h"

#include <QDesktopServices>
#include <QFrame>
#include <QUrl>

#include "TestNumbers.h"

namespace {

// The help text's lines in Memo2, as the window shows them.
const QStringList HelpLines{
    "\"Wendrake\" program converts number srings ",
    "into  ords based on standard keypad assignments ",
    "of letters to numbers as illustrated below.  For ",
    "multi-word strings the number \"1\" can be used as a ",
    "word separator.",
    "",
    "The user can enter an arbitrary string to see ",
    "possible translations. Or click the test words ",
    "provided. The program will display sepearate ",
    "\"solutions\" for each combination of multi-word ",
    "strings.",
    "",
};

// Form1 is built but not shown here, so no activation follows and no dictionary is needed. The
// checks read the state the constructor leaves.
TEST(TFormTest, ControlsHoldTheirTextsAndSettings) {
    TForm1 form(1.0);
    EXPECT_EQ(form.windowTitle(), "Mirrowen");
    EXPECT_EQ(form.Label1->text(), "Enter numbers 1 through 9.      (1 is treated as a space "
                                   "character, others ignored)");
    EXPECT_TRUE(form.Label1->wordWrap());
    EXPECT_EQ(form.Label2->text(), "Test numbers (click)");
    EXPECT_EQ(form.GenerateBtn->text(), "Generate words");
    EXPECT_FALSE(form.GenerateBtn->isDefault());
    EXPECT_FALSE(form.GenerateBtn->autoDefault());

    // Lines splits at each line break, so the empty last entry of HelpLines means that the help
    // text ends with a break after "strings.".
    EXPECT_EQ(Lines(form.Memo2), HelpLines);
    EXPECT_TRUE(form.Memo1->IsEditable());
    // Memo1 wraps its text box in a control of its own, so the loop takes its Editor, while Memo2
    // is the text box itself. Lines fold at the box's width because no horizontal bar would let
    // anyone reach the rest.
    for (QPlainTextEdit* memo : {form.Memo1->Editor, form.Memo2}) {
        EXPECT_FALSE(memo->isReadOnly());
        EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    QStringList numbers, expectedNumbers;
    for (int row = 0; row < form.ListBox1->count(); ++row) {
        numbers << form.ListBox1->item(row)->text();
    }
    for (const TTestNumber& number : TestNumbers) {
        expectedNumbers << number.Digits;
    }
    // Comparing whole lists checks count and order too: row n of the list must hold the digits of
    // entry n in TestNumbers.
    EXPECT_EQ(numbers, expectedNumbers);
    EXPECT_EQ(form.ListBox1->selectionMode(), QAbstractItemView::SingleSelection);

    EXPECT_EQ(form.StaticText1->alignment(), Qt::AlignCenter);
    EXPECT_EQ(form.StaticText1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(form.StaticText1->font().underline());
    EXPECT_EQ(form.StaticText1->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(form.Panel1->frameShape(), QFrame::Panel);
    EXPECT_EQ(form.Panel1->frameShadow(), QFrame::Raised);
    EXPECT_EQ(form.palette().color(QPalette::Window), form.palette().color(QPalette::Button));

    // For the results the name is expected on Memo1 itself, not on the Editor inside it.
    const std::pair<QWidget*, QString> named[] = {
        {form.WordEdt, "Numbers to translate"},
        {form.Memo1, "Translations"},
        {form.ListBox1, "Test numbers"},
        {form.GenerateBtn, "Generate words"},
    };
    for (const auto& [control, name] : named) {
        EXPECT_EQ(control->accessibleName(), name);
    }

    // The icon at a task bar's size, drawn and not blank.
    const QImage icon = form.windowIcon().pixmap(48, 48).toImage();
    // A pixmap from an icon can come out smaller than asked for, and pixel(24, 24) is valid only
    // inside the image, so a wrong size ends the test here.
    ASSERT_EQ(icon.size(), QSize(48, 48));
    EXPECT_GT(qAlpha(icon.pixel(24, 24)), 0);
}

// Receives the addresses the desktop would have opened.
class TUrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> Urls;

public slots:
    // Has to stay a slot with this name: QDesktopServices finds it through the meta-object by the
    // string "Open". That is also why the class needs Q_OBJECT and the moc include at the end.
    void Open(const QUrl& url) { Urls << url; }
};

TEST_F(TMainWindowTest, AttributionLineOpensTheWebAddress) {
    // The dictionary must exist before StartWindow, or the first activation would ask for one in a
    // file dialog.
    WriteFile("Full.Dic", WordListText);
    StartWindow();
    EXPECT_TRUE(Form->StaticText1->text().contains("Wendrake authors"));
    EXPECT_TRUE(Form->StaticText1->text().contains(WendrakeWebAddress));
    TUrlCatcher catcher;
    // Handlers are kept per scheme, so the click reaches the catcher only while the web address
    // starts with https.
    QDesktopServices::setUrlHandler("https", &catcher, "Open");
    QTest::mouseClick(Form->StaticText1, Qt::LeftButton);
    // The registration is global to the application and would outlast this test, while catcher is
    // gone at its end.
    QDesktopServices::unsetUrlHandler("https");
    // List equality demands exactly one opening per click, with the exact address.
    EXPECT_EQ(catcher.Urls, QList<QUrl>{QUrl(WendrakeWebAddress)});
}

} // namespace
#include "FormControlsTest.moc"
