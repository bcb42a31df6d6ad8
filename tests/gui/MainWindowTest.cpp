// Drives the real main window under Qt's offscreen platform: the load on the first activation,
// requests from the button and from the test-number list, the dictionary's dialogs through the Qt
// port with a person's answers scripted, and the stored layout at two screen resolutions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "AddressSanitizer.h"
#include "IniFile.h"
#include "PhoneWords.h"
#include "QtUserInterface.h"
#include "ResultMemo.h"
#include "TestFolder.h"
#include "TestNumbers.h"
#include "UDict.h"
#include "U_Wendrake.h"

// Failures print Qt's strings as text.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// 43556 spells hello; 228 act, bat and cat; 4663 good and home; 364 dog.
const char* const WordListText = "act bat cat i\nHello, good home\ndog\n";

const QString Filter = QStringLiteral("Dictionaries (*.dic)|*.dic|Text files (*.txt)|*.txt|"
                                      "Any file (*.*)|*.*");

QStringList Lines(const QPlainTextEdit* memo) {
    return memo->toPlainText().split(u'\n');
}
QStringList Lines(const TResultMemo* memo) {
    return memo->Text().split(u'\n');
}

// What the port put on the screen, as a person would have seen it.
struct TShown {
    enum TKind { FileDialog, Message, Error };
    TKind Kind = Message;
    QString Title;
    QString Text; // a message's text; a file dialog's folder
    QStringList Filters;
    QString SelectedFilter;
    QString DefaultSuffix;
    bool OpensAnyName = false; // AcceptOpen and AnyFile: a missing name is accepted
};

// A shown form becomes active and loads its dictionary: this one, from a fresh program folder
// holding the small word list, is MainDictionary while it lives.
class TTestDictionary {
public:
    TTestDictionary() {
        Folder.WriteFile("Full.Dic", WordListText);
        Dictionary = std::make_unique<TDic>(Folder.WithSlash());
        Saved = std::exchange(MainDictionary, Dictionary.get());
    }
    ~TTestDictionary() { MainDictionary = Saved; }
    TTestDictionary(const TTestDictionary&) = delete;
    TTestDictionary& operator=(const TTestDictionary&) = delete;

private:
    TTestFolder Folder;
    std::unique_ptr<TDic> Dictionary;
    TDic* Saved = nullptr;
};

// Receives the addresses the desktop would have opened.
class TUrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> Urls;

public slots:
    void Open(const QUrl& url) { Urls << url; }
};

// A fresh program folder per test with its own TDic as MainDictionary, the real window and the
// Qt port, whose modal runs are answered from FileAnswers instead of by a person.
class TMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SavedDictionary = MainDictionary;
        ReleaseDicForm();
    }
    void TearDown() override {
        Ui.reset();
        Form.reset();
        MainDictionary = SavedDictionary;
        Dictionary.reset();
    }

    std::string FolderPath() const { return Folder.WithSlash(); }
    std::string PathOf(const std::string& name) const { return Folder.PathOf(name); }
    void WriteFile(const std::string& name, const std::string& bytes) const {
        Folder.WriteFile(name, bytes);
    }

    // The program's start: the dictionary object reads Dic.ini, then the window shows, becomes
    // active and runs its first-activation load.
    void StartWindow(double scale = 1.0) {
        Dictionary = std::make_unique<TDic>(FolderPath());
        MainDictionary = Dictionary.get();
        Form = std::make_unique<TForm1>(scale);
        Ui = std::make_unique<TQtUserInterface>(Form.get());
        Ui->RunModal = [this](QDialog& dialog) { return Answer(dialog); };
        SetUserInterface(Ui.get());
        Form->show();
        Activate(Form.get());
    }
    static void Activate(QWidget* window) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QCoreApplication::sendPostedEvents(); // the queued first-activation handler
        QCoreApplication::processEvents();
    }

    int Answer(QDialog& dialog) {
        if (auto* fileDialog = qobject_cast<QFileDialog*>(&dialog)) {
            Shown.push_back({TShown::FileDialog, fileDialog->windowTitle(),
                             fileDialog->directory().absolutePath(), fileDialog->nameFilters(),
                             fileDialog->selectedNameFilter(), fileDialog->defaultSuffix(),
                             fileDialog->acceptMode() == QFileDialog::AcceptOpen &&
                                 fileDialog->fileMode() == QFileDialog::AnyFile});
            std::optional<QString> answer;
            if (!FileAnswers.empty()) {
                answer = FileAnswers.front();
                FileAnswers.pop_front();
            }
            if (!answer) {
                return QDialog::Rejected;
            }
            fileDialog->selectFile(*answer); // typed into the name box, then Open pressed
            dialog.accept();
            return dialog.result();
        }
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        EXPECT_NE(box, nullptr);
        if (box) {
            EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
            TShown shown;
            shown.Kind = box->icon() == QMessageBox::Critical ? TShown::Error : TShown::Message;
            shown.Title = box->windowTitle();
            shown.Text = box->text();
            Shown.push_back(shown);
        }
        return QMessageBox::Ok;
    }

    void ClickListEntry(int row) {
        QListWidget* list = Form->ListBox1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

    TTestFolder Folder;
    TDic* SavedDictionary = nullptr;
    std::unique_ptr<TDic> Dictionary;
    std::unique_ptr<TForm1> Form;
    std::unique_ptr<TQtUserInterface> Ui;
    std::deque<std::optional<QString>> FileAnswers; // nullopt cancels; a run with none left too
    std::vector<TShown> Shown;
};

TEST_F(TMainWindowTest, FirstActivationLoadsTheDictionaryAndLaterOnesDoNot) {
    WriteFile("Full.Dic", WordListText);
    StartWindow();
    EXPECT_TRUE(Shown.empty());
    EXPECT_EQ(MainDictionary->FileName, PathOf("Full.Dic"));
    const int entries = MainDictionary->WordList.Count();
    EXPECT_EQ(entries, 8);

    // A second load would now empty the list and ask for the missing file.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(PathOf("Full.Dic"))));
    QWidget otherProgram;
    otherProgram.show();
    Activate(&otherProgram);
    ASSERT_FALSE(Form->isActiveWindow());
    Activate(Form.get());
    EXPECT_TRUE(Shown.empty());
    EXPECT_EQ(MainDictionary->WordList.Count(), entries);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(PathOf("Dic.ini"))));
}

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

TEST_F(TMainWindowTest, CancelledDialogEndsInTheNotFoundMessage) {
    FileAnswers = {std::nullopt};
    StartWindow();
    ASSERT_EQ(Shown.size(), 2u);
    const TShown& dialog = Shown[0];
    EXPECT_EQ(dialog.Kind, TShown::FileDialog);
    EXPECT_EQ(dialog.Title, "Select Large dictionary");
    EXPECT_EQ(dialog.Text + "/", QString::fromStdString(FolderPath()));
    EXPECT_EQ(dialog.Filters, QtNameFilters(Filter.toStdString()));
    EXPECT_EQ(dialog.SelectedFilter, "Dictionaries (*.dic)"); // as the person sees it
    EXPECT_EQ(dialog.DefaultSuffix, "dic");
    EXPECT_TRUE(dialog.OpensAnyName);
    EXPECT_EQ(Shown[1].Kind, TShown::Message);
    EXPECT_EQ(Shown[1].Text,
              QString::fromStdString("Dictionary file " + PathOf("Full.Dic") + " not found"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(PathOf("Dic.ini"))));
    EXPECT_EQ(MainDictionary->WordList.Count(), 0);
}

TEST_F(TMainWindowTest, AcceptedFileIsWrittenToDicIniAndLoaded) {
    WriteFile("words.txt", WordListText);
    WriteFile("typed.dic", "bat\n");
    // A full path is taken as it is; a bare name lies in the dialog's folder and gets ".dic".
    const struct {
        QString Typed;
        std::string Loaded;
    } cases[] = {{QString::fromStdString(PathOf("words.txt")), "words.txt"},
                 {"typed", "typed.dic"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Loaded);
        QFile::remove(QString::fromStdString(PathOf("Dic.ini")));
        Shown.clear();
        FileAnswers = {c.Typed};
        StartWindow();
        ASSERT_EQ(Shown.size(), 1u);
        EXPECT_EQ(TIniFile(PathOf("Dic.ini")).ReadString("Files", "Large Dictionary", "absent"),
                  PathOf(c.Loaded));
        EXPECT_EQ(MainDictionary->FileName, PathOf(c.Loaded));
        Form->WordEdt->setText("228");
        QTest::mouseClick(Form->GenerateBtn, Qt::LeftButton);
        EXPECT_TRUE(Lines(Form->Memo1).contains(" BAT"));
        Ui.reset();
        Form.reset();
    }
}

TEST_F(TMainWindowTest, EmptyEntryAsksAgainWhenTheFirstDialogIsCancelled) {
    WriteFile("Dic.ini", "[Files]\nLarge Dictionary=\n");
    FileAnswers = {std::nullopt, std::nullopt};
    StartWindow();
    ASSERT_EQ(Shown.size(), 3u);
    EXPECT_EQ(Shown[0].Kind, TShown::FileDialog);
    EXPECT_EQ(Shown[1].Kind, TShown::FileDialog);
    EXPECT_EQ(Shown[1].Title, "Select Large dictionary");
    EXPECT_EQ(Shown[2].Text, "Dictionary file  not found");
}

TEST_F(TMainWindowTest, FailedDicIniWriteIsReportedAndTheWindowStaysUsable) {
    ASSERT_TRUE(std::filesystem::create_directory(PathOf("Dic.ini")));
    WriteFile("words.txt", WordListText);
    FileAnswers = {QString::fromStdString(PathOf("words.txt"))};
    StartWindow();
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_EQ(Shown[1].Kind, TShown::Error);
    EXPECT_EQ(Shown[1].Text,
              QString::fromStdString("Unable to write to " + PathOf("Dic.ini") +
                                     ": the chosen dictionary is used for this run but not "
                                     "remembered"));

    EXPECT_TRUE(Form->isVisible());
    Form->WordEdt->setText("x228");
    QTest::mouseClick(Form->GenerateBtn, Qt::LeftButton);
    EXPECT_EQ(Lines(Form->Memo1), (QStringList{"Unhandled characters \"x\" ignored.",
                                               "********************", " ACT", " BAT", " CAT"}));
}

// A dictionary too large for the memory at hand is reported with the same message as on the
// command line, and the window carries on. The limit on the address space holds only while the
// window starts and loads: 1 GiB more than the process has, room for every thread Qt may start,
// for a 1.5 GiB file, sparse so that it costs no disk.
TEST_F(TMainWindowTest, DictionaryTooLargeForTheMemoryIsReportedAndTheWindowStaysUsable) {
    SKIP_UNDER_ADDRESS_SANITIZER();
    WriteFile("Full.Dic", "\x80");
    std::filesystem::resize_file(PathOf("Full.Dic"), std::uintmax_t{3} << 29);
    long pages = 0;
    ASSERT_TRUE(std::ifstream("/proc/self/statm") >> pages);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &old), 0);
    rlimit limit = old;
    limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) +
                     (rlim_t{1} << 30);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
    StartWindow();
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &old), 0);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Kind, TShown::Error);
    EXPECT_EQ(Shown[0].Text, QString::fromStdString("Not enough memory to open the dictionary " +
                                                    PathOf("Full.Dic")));
    EXPECT_EQ(MainDictionary->WordList.Count(), 0);

    EXPECT_TRUE(Form->isVisible());
    Form->WordEdt->setText("x228");
    QTest::mouseClick(Form->GenerateBtn, Qt::LeftButton);
    EXPECT_EQ(Lines(Form->Memo1),
              (QStringList{"Unhandled characters \"x\" ignored.", "********************", ""}));
}

TEST_F(TMainWindowTest, AttributionLineOpensTheWebAddress) {
    WriteFile("Full.Dic", WordListText);
    StartWindow();
    EXPECT_TRUE(Form->StaticText1->text().contains("Wendrake authors"));
    EXPECT_TRUE(Form->StaticText1->text().contains(WendrakeWebAddress));
    TUrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "Open");
    QTest::mouseClick(Form->StaticText1, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(catcher.Urls, QList<QUrl>{QUrl(WendrakeWebAddress)});
}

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
         {"4 renderings:", "+1-800-FLOWERS", "+1-800-FLOW-ERS", "+1-800-FLOW-377",
          "+1-800-356-9-ERS"}},
        {"1.800.FLOWERS",
         {"4 renderings:", "1-800-FLOWERS", "1-800-FLOW-ERS", "1-800-FLOW-377", "1-800-3569-ERS"}},
        {"+1 356 9377",
         {"4 renderings:", "+1-FLOWERS", "+1-FLOW-ERS", "+1-FLOW-377", "+1-356-9-ERS",
          "(\"+1 356 9377\": not a valid international number)"}},
        {"+44 20 7946 0000", {"No words fit this number."}},
        {"356*9377",
         {"\"356*9377\" is not a phone number: \"*\" is not a digit, a letter or a separator"}},
        {"", {"\"\" is not a phone number: it holds no digit"}},
        {"1234567890123456",
         {"\"1234567890123456\" is not a phone number: it has 16 digits, more than 15"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Input.toStdString());
        Form->WordEdt->setText(c.Input);
        QTest::mouseClick(Form->GenerateBtn, Qt::LeftButton);
        EXPECT_EQ(Lines(Form->Memo1), c.Lines);
    }

    // More renderings than are shown: the header says so, and the best ten follow.
    Form->WordEdt->setText("+1 800 222 2222");
    QTest::mouseClick(Form->GenerateBtn, Qt::LeftButton);
    const QStringList many = Lines(Form->Memo1);
    ASSERT_EQ(many.size(), 11);
    EXPECT_EQ(many[0], "440 renderings, the best 10:");
    EXPECT_EQ(many.mid(1, 3),
              (QStringList{"+1-800-2-AA-AA-AA", "+1-800-2-AA-AA-AB", "+1-800-2-AA-AA-BA"}));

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
    Form->WordEdt->setText("+1 (800) 356-9377");
    QTest::mouseClick(Form->GenerateBtn, Qt::LeftButton);
    EXPECT_EQ(Lines(Form->Memo1).first(), "Unhandled characters \"+ (00) -\" ignored.");
    QTest::mouseClick(Form->PhoneModeChk, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(PathOf("Dic.ini"))));
    Ui.reset();
    Form.reset();
    StartWindow();
    EXPECT_FALSE(Form->PhoneModeChk->isChecked());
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

TEST(TQtUserInterfaceTest, FileDialogShowsTheFilterDescriptionsAndKeepsItsName) {
    EXPECT_EQ(QtNameFilters(Filter.toStdString()),
              (QStringList{"Dictionaries (*.dic) (*.dic)", "Text files (*.txt) (*.txt)",
                           "Any file (*.*) (*)"}));
    EXPECT_EQ(QtNameFilters("Word lists|*.dic;*.txt|Incomplete"),
              QStringList{"Word lists (*.dic *.txt)"});

    const TTestFolder folder;
    const QString start = QString::fromStdString(folder.PathOf("start.dic"));
    TOpenDialog dialog;
    dialog.Filter = Filter.toStdString();
    dialog.FilterIndex = 2;
    dialog.DefaultExt = "*.dic";
    dialog.FileName = start.toStdString();

    TQtUserInterface ui(nullptr);
    QStringList shownFilters;
    QStringList startFiles;
    ui.RunModal = [&](QDialog& modal) {
        auto& fileDialog = static_cast<QFileDialog&>(modal);
        if (auto* combo = fileDialog.findChild<QComboBox*>("fileTypeCombo")) {
            for (int i = 0; i < combo->count(); ++i) {
                shownFilters << combo->itemText(i);
            }
            EXPECT_EQ(combo->currentIndex(), 1);
        }
        startFiles = fileDialog.selectedFiles();
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(ui.RunOpenDialog(dialog));
    EXPECT_EQ(shownFilters,
              (QStringList{"Dictionaries (*.dic)", "Text files (*.txt)", "Any file (*.*)"}));
    EXPECT_EQ(startFiles, QStringList{start});
    EXPECT_EQ(dialog.FileName, start.toStdString());
    EXPECT_EQ(dialog.FilterIndex, 2);

    // The person picks the third choice and types a name without extension.
    ui.RunModal = [&](QDialog& modal) {
        auto& fileDialog = static_cast<QFileDialog&>(modal);
        fileDialog.selectNameFilter(fileDialog.nameFilters().value(2));
        fileDialog.selectFile("typed");
        modal.accept();
        return modal.result();
    };
    EXPECT_TRUE(ui.RunOpenDialog(dialog));
    EXPECT_EQ(dialog.FileName, folder.PathOf("typed.dic"));
    EXPECT_EQ(dialog.FilterIndex, 3);
}

TEST(TQtUserInterfaceTest, BusyCursorIsTheWaitCursorAndIsPutBack) {
    TQtUserInterface ui(nullptr);
    SetUserInterface(&ui);
    {
        TBusyCursor busy;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        { TBusyCursor nested; }
        EXPECT_EQ(ui.GetCursor(), TCursor::HourGlass);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ui.GetCursor(), TCursor::Default);
    SetUserInterface(nullptr);
}

class TLayoutTest : public ::testing::TestWithParam<int> {};

TEST_P(TLayoutTest, ControlsLieAtTheirScaledDesignPlaces) {
    const double scale = GetParam() / 120.0;
    const auto scaled = [scale](int designPixels) { return qRound(designPixels * scale); };
    // Edges scale, so a control's far edge is the scaled sum of its near edge and its size.
    const auto rect = [&](int left, int top, int width, int height) {
        return QRect(QPoint(scaled(left), scaled(top)),
                     QPoint(scaled(left + width) - 1, scaled(top + height) - 1));
    };
    TTestDictionary dictionary;
    TForm1 form(scale);
    form.show();
    EXPECT_EQ(form.size(), QSize(scaled(1362), scaled(640)));
    EXPECT_EQ(form.StaticText1->geometry(),
              QRect(0, scaled(640) - scaled(23), scaled(1362), scaled(23)));
    EXPECT_EQ(form.Panel1->geometry(), QRect(0, 0, scaled(1362), scaled(640) - scaled(23)));

    const std::pair<QWidget*, QRect> placed[] = {
        {form.Label1, rect(392, 240, 265, 97)},      {form.Image1, rect(48, 240, 250, 342)},
        {form.GenerateBtn, rect(393, 367, 208, 28)}, {form.Memo2, rect(32, 16, 473, 193)},
        {form.WordEdt, rect(392, 336, 225, 31)},     {form.Memo1, rect(696, 56, 329, 385)},
        {form.ListBox1, rect(392, 448, 241, 153)},   {form.PhoneModeChk, rect(1048, 56, 250, 28)},
    };
    for (const auto& [control, expected] : placed) {
        EXPECT_EQ(control->geometry(), expected) << control->metaObject()->className();
        EXPECT_EQ(control->parentWidget(), form.Panel1);
        EXPECT_EQ(control->font().family(), "Arial");
        EXPECT_EQ(control->font().pixelSize(), scaled(20));
    }
    // The phone-mode switch lies in the free space right of Memo1, clear of every control.
    for (QWidget* control : form.Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control != form.PhoneModeChk) {
            EXPECT_FALSE(control->geometry().intersects(form.PhoneModeChk->geometry()))
                << control->metaObject()->className();
        }
    }
    EXPECT_TRUE(form.Panel1->contentsRect().contains(form.PhoneModeChk->geometry()));
    // Label2 takes the size of its text, which the metric-compatible face keeps at the design's.
    EXPECT_EQ(form.Label2->pos(), QPoint(scaled(392), scaled(424)));
    EXPECT_NEAR(form.Label2->width(), scaled(176), 3);
    EXPECT_NEAR(form.Label2->height(), scaled(23), 2);
    EXPECT_FALSE(form.Image1->pixmap().isNull());
    EXPECT_EQ(form.Image1->pixmap().size(), form.Image1->size());

    EXPECT_EQ(form.font().pixelSize(), scaled(14));
    EXPECT_EQ(form.StaticText1->font().pixelSize(), scaled(17));

    // The window cannot be made so small that a control is cut off.
    form.resize(100, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.size(), form.minimumSize());
    const QRect inside = form.Panel1->contentsRect();
    for (const QWidget* control : form.Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(inside.contains(control->geometry())) << control->metaObject()->className();
    }
    EXPECT_LE(form.StaticText1->sizeHint().width(), form.StaticText1->width());
    EXPECT_EQ(form.StaticText1->height(), scaled(23));

    // Resizing moves the edges, not the panel's controls.
    const QRect button = form.GenerateBtn->geometry();
    form.resize(scaled(1500), scaled(800));
    QCoreApplication::processEvents();
    EXPECT_EQ(form.StaticText1->geometry(),
              QRect(0, scaled(800) - scaled(23), scaled(1500), scaled(23)));
    EXPECT_EQ(form.Panel1->geometry(), QRect(0, 0, scaled(1500), scaled(800) - scaled(23)));
    EXPECT_EQ(form.GenerateBtn->geometry(), button);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, TLayoutTest, ::testing::Values(96, 120),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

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

    const QStringList help{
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
    EXPECT_EQ(Lines(form.Memo2), help);
    EXPECT_TRUE(form.Memo1->IsEditable());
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
    EXPECT_EQ(numbers, expectedNumbers);
    EXPECT_EQ(form.ListBox1->selectionMode(), QAbstractItemView::SingleSelection);

    EXPECT_EQ(form.StaticText1->alignment(), Qt::AlignCenter);
    EXPECT_EQ(form.StaticText1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(form.StaticText1->font().underline());
    EXPECT_EQ(form.StaticText1->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(form.Panel1->frameShape(), QFrame::Panel);
    EXPECT_EQ(form.Panel1->frameShadow(), QFrame::Raised);
    EXPECT_EQ(form.palette().color(QPalette::Window), form.palette().color(QPalette::Button));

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
    ASSERT_EQ(icon.size(), QSize(48, 48));
    EXPECT_GT(qAlpha(icon.pixel(24, 24)), 0);
}

// Qt keeps a whole device pixel ratio and the form takes the rest of a scale factor, so nothing
// lies between device pixels; the picture goes from its pixels to the device's in one step.
TEST(TFormTest, ScaleFactorsSplitIntoAWholeRatioAndTheFormsShare) {
    const struct {
        double Factor;
        double Qt;
        double Form;
    } cases[] = {
        {1, 1, 1},         {1.25, 1, 1.25}, {1.5, 2, 0.75}, {2, 2, 1},
        {2.5, 3, 2.5 / 3}, {0.5, 1, 0.5},   {0, 1, 1},      {std::nan(""), 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Factor);
        const TScaleSplit split = SplitScaleFactor(c.Factor);
        EXPECT_EQ(split.Qt, c.Qt);
        EXPECT_DOUBLE_EQ(split.Form, c.Form);
    }

    const QImage& picture = KeypadImage();
    ASSERT_EQ(picture.size(), QSize(250, 342));
    const struct {
        QSize Logical;
        qreal Ratio;
        QSize Device;
    } pixmaps[] = {
        {{250, 342}, 1, {250, 342}},
        {{200, 274}, 2, {400, 548}},
        {{156, 214}, 2, {312, 428}},
    };
    for (const auto& p : pixmaps) {
        SCOPED_TRACE(p.Device.width());
        const QPixmap pixmap = KeypadPixmap(p.Logical, p.Ratio);
        EXPECT_EQ(pixmap.size(), p.Device);
        EXPECT_EQ(pixmap.devicePixelRatio(), p.Ratio);
        const QImage once =
            p.Device == picture.size()
                ? picture
                : picture.scaled(p.Device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_RGB32),
                  once.convertToFormat(QImage::Format_RGB32));
    }
}

// Moved from a screen of device pixel ratio 2 to this one of 1: the picture is made again.
TEST(TFormTest, PictureIsMadeAgainOnAScreenOfAnotherRatio) {
    TForm1 form(1.0);
    form.Image1->setPixmap(KeypadPixmap(form.Image1->size(), 2));
    QEvent moved(QEvent::ScreenChangeInternal);
    QApplication::sendEvent(&form, &moved);
    EXPECT_EQ(form.Image1->pixmap().devicePixelRatio(), 1);
    EXPECT_EQ(form.Image1->pixmap().size(), form.Image1->size());
}

TEST(TFormTest, HelpTextAndLongResultsShowAScrollBar) {
    TTestDictionary dictionary;
    TForm1 form(1.0);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.Memo2->verticalScrollBar()->isVisible()); // twelve lines, room for about eight
    EXPECT_FALSE(form.Memo1->Editor->verticalScrollBar()->isVisible());
}

// The program itself, started as a user would: --help and --version answer without a display
// (the X platform with no display would fail to start), and the rest of the arguments are judged
// once Qt has taken its own.
TEST(TProgramOptionsTest, InformationOptionsNeedNoDisplayAndOthersAreUsageErrors) {
    const struct {
        QStringList Arguments;
        QString Platform;
        int Status;
        QString Output; // standard output starts with this; empty: nothing is printed there
        QString Errors; // standard error holds this
    } cases[] = {
        {{"--version"}, "xcb", 0, "Wendrake " WENDRAKE_VERSION "\n", ""},
        {{"-v"}, "xcb", 0, "Wendrake " WENDRAKE_VERSION "\n", ""},
        {{"-platform", "xcb", "--version"}, "xcb", 0, "Wendrake " WENDRAKE_VERSION "\n", ""},
        {{"--help"}, "xcb", 0, "Usage: ./wendrake [options]\n", ""},
        {{"-h"}, "xcb", 0, "Usage: ./wendrake [options]\n", ""},
        {{"--help-all"}, "xcb", 0, "Usage: ./wendrake [options]\n", ""},
        {{"--bogus"}, "offscreen", 2, "", "wendrake: Unknown option 'bogus'.\n"},
        {{"43556"}, "offscreen", 2, "", "wendrake: unexpected argument '43556'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.insert("QT_QPA_PLATFORM", c.Platform);
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(QFileInfo(WENDRAKE_PROGRAM).absolutePath());
        program.start("./" + QFileInfo(WENDRAKE_PROGRAM).fileName(), c.Arguments);
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.Status);
        const QString output = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        if (c.Output.isEmpty()) {
            EXPECT_EQ(output, "");
        } else {
            EXPECT_TRUE(output.startsWith(c.Output)) << output.toStdString();
        }
        EXPECT_TRUE(errors.contains(c.Errors)) << errors.toStdString();
        if (c.Output.startsWith("Usage")) {
            for (const char* option : {"--help", "--version"}) {
                EXPECT_TRUE(output.contains(option)) << option;
            }
        }
    }
}

} // namespace

#include "MainWindowTest.moc"
