// The window's dictionary: the load on the first activation and only then, the dialog the Qt port
// shows when the large dictionary is missing, the choice written to Dic.ini, and the failures
// (Dic.ini that cannot be written, a dictionary too large for the memory) that leave it usable.
#include "MainWindowFixture.h"

#include <QFile>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

#include "AddressSanitizer.h"
#include "platform/IniFile.h"

namespace {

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

} // namespace
