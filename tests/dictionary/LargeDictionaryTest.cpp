// Finding the large dictionary through Dic.ini beside the program: Full.Dic there needs no
// setting, a missing one asks in the dialog, and the choice is remembered in Dic.ini, or reported
// when it cannot be, and opened all the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DictionaryEntries.h"
#include "DictionaryTest.h"
#include "FileBytes.h"
#include "base/InOutError.h"
#include "dictionary/UDict.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

namespace {

using TWords = std::vector<std::string>;

// Adds to the shared fixture a view of Dic.ini as it stands on disk. IniValue opens the file anew
// at every call, so it sees what the dictionary has just written.
class LargeDictionaryTest : public TDictionaryTest {
protected:
    std::string IniPath() const { return PathOf("Dic.ini"); }
    // The default "<absent>" keeps a missing entry apart from one that is present but empty.
    std::string IniValue() const {
        return TIniFile(IniPath()).ReadString("Files", "Large Dictionary", "<absent>");
    }
};

TEST_F(LargeDictionaryTest, FullDicBesideTheProgramNeedsNoSetting) {
    // The literal is split because a hex escape takes in as many hex digits as follow: in one
    // piece, "\x80cat" would read c and a as part of the number.
    WriteFile("Full.Dic", "\x80"
                          "cat\n");
    TDic dictionary(FolderWithSlash());
    EXPECT_EQ(dictionary.LargeDictionaryFile, PathOf("Full.Dic"));
    dictionary.OpenLargeDictionary();
    EXPECT_EQ(WordsOf(dictionary), TWords{"cat"});
    EXPECT_TRUE(Ui.DialogTitles.empty());
    EXPECT_FALSE(std::filesystem::exists(IniPath()));
}

TEST_F(LargeDictionaryTest, MissingFileCancelledWritesNothing) {
    TDic dictionary(FolderWithSlash());
    EXPECT_EQ(dictionary.LargeDictionaryFile, "");
    dictionary.OpenLargeDictionary();
    EXPECT_EQ(Ui.DialogTitles, TWords{"Select Large dictionary"});
    EXPECT_EQ(Ui.DialogFolders, TWords{FolderWithSlash()});
    EXPECT_EQ(Ui.Messages, TWords{"Dictionary file " + PathOf("Full.Dic") + " not found"});
    // The failed open fills in the default path, which was empty before it, but only in memory: a
    // cancelled dialog leaves no Dic.ini behind.
    EXPECT_EQ(dictionary.LargeDictionaryFile, PathOf("Full.Dic"));
    EXPECT_FALSE(std::filesystem::exists(IniPath()));

    // The title stays for the dialog of an empty name too.
    dictionary.OpenDictionary("");
    EXPECT_EQ(Ui.DialogTitles.back(), "Select Large dictionary");
}

TEST_F(LargeDictionaryTest, AcceptedChoiceIsWrittenAndFoundNextTime) {
    // The section is spelt [FILES] here but Files in IniValue, so the new line must land in the
    // section already there, after Colour. The comment, the other section and the \r\n line ends
    // must come through unchanged.
    WriteFile("Dic.ini", "; mine\r\n[Other]\r\nkey=1\r\n[FILES]\r\nColour=blue\r\n");
    std::string chosen = WriteFile("mine.txt", "dog");
    Ui.Answers.push_back({true, chosen});
    TDic dictionary(FolderWithSlash());
    dictionary.OpenLargeDictionary();
    EXPECT_EQ(WordsOf(dictionary), TWords{"dog"});
    EXPECT_EQ(dictionary.LargeDictionaryFile, chosen);
    EXPECT_EQ(IniValue(), chosen);
    EXPECT_EQ(ReadAll(IniPath()),
              "; mine\r\n[Other]\r\nkey=1\r\n[FILES]\r\nColour=blue\r\nLarge Dictionary=" + chosen +
                  "\r\n");

    TDic nextStart(FolderWithSlash());
    EXPECT_EQ(nextStart.LargeDictionaryFile, chosen);
    nextStart.OpenLargeDictionary();
    EXPECT_EQ(Ui.DialogTitles.size(), 1u);
    EXPECT_EQ(WordsOf(nextStart), TWords{"dog"});
}

TEST_F(LargeDictionaryTest, TypedMissingNameIsWrittenThenReportedNotFound) {
    // No file of this name is created. The name still reaches Dic.ini, so whether it can be opened
    // does not decide whether it is remembered.
    Ui.Answers.push_back({true, PathOf("typed.dic")});
    TDic dictionary(FolderWithSlash());
    dictionary.OpenLargeDictionary();
    EXPECT_EQ(IniValue(), PathOf("typed.dic"));
    EXPECT_EQ(Ui.Messages, TWords{"Dictionary file " + PathOf("typed.dic") + " not found"});
}

TEST_F(LargeDictionaryTest, DeletedEntryAsksAndKeepsTheEntryOnCancel) {
    // Lower-case names, spaces around the equals sign and quotes around the path must still give
    // the plain entry: the message and IniValue show the path without its quotes.
    WriteFile("Dic.ini", "[files]\nlarge dictionary = \"" + PathOf("gone.dic") + "\"\n");
    TDic dictionary(FolderWithSlash());
    dictionary.OpenLargeDictionary();
    EXPECT_EQ(Ui.DialogTitles.size(), 1u);
    EXPECT_EQ(Ui.Messages, TWords{"Dictionary file " + PathOf("gone.dic") + " not found"});
    EXPECT_EQ(IniValue(), PathOf("gone.dic"));
}

TEST_F(LargeDictionaryTest, EmptyEntryAsksTwice) {
    // Full.Dic exists here and still stays unread: an entry that is present but empty wins over
    // the default name.
    WriteFile("Full.Dic", "\x80"
                          "cat\n");
    WriteFile("Dic.ini", "[Files]\nLarge Dictionary=\n");
    TDic dictionary(FolderWithSlash());
    dictionary.OpenLargeDictionary();
    // The extra parentheses are needed because the preprocessor splits macro arguments at commas
    // inside braces.
    EXPECT_EQ(Ui.DialogTitles, (TWords{"Select Large dictionary", "Select Large dictionary"}));
    EXPECT_EQ(Ui.Messages, TWords{"Dictionary file  not found"});
    EXPECT_EQ(dictionary.WordList.Count(), 0);
}

// Only remembering the choice fails: the report says so, and the choice is opened for this run.
TEST_F(LargeDictionaryTest, UnwritableDicIniIsReportedAndTheChoiceIsOpenedForThisRun) {
    // A folder in the place of Dic.ini makes the write fail for root too, which read-only
    // permission bits would not do.
    std::filesystem::create_directory(IniPath());
    Ui.Answers.push_back({true, WriteFile("mine.txt", "dog")});
    TDic dictionary(FolderWithSlash());
    dictionary.OpenLargeDictionary();
    EXPECT_EQ(Ui.Messages, TWords{"Unable to write to " + IniPath() +
                                  ": the chosen dictionary is used for this run but not "
                                  "remembered"});
    EXPECT_EQ(WordsOf(dictionary), TWords{"dog"});
    EXPECT_EQ(dictionary.FileName, PathOf("mine.txt"));
    EXPECT_EQ(dictionary.LargeDictionaryFile, PathOf("mine.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(IniPath()));

    TDic missingFolder(PathOf("no-such-folder") + "/");
    Ui.Answers.push_back({true, PathOf("mine.txt")});
    missingFolder.OpenLargeDictionary();
    // rfind from position 0 can match at the very start only, so a result of 0 means that the
    // message begins with this text.
    EXPECT_EQ(Ui.Messages.back().rfind("Unable to write to " + PathOf("no-such-folder/Dic.ini"), 0),
              0u);
    EXPECT_EQ(WordsOf(missingFolder), TWords{"dog"});
}

// A NUL byte cuts no name short: the entry names no file, and the message shows the whole value.
TEST_F(LargeDictionaryTest, NulInTheEntryNamesNoFile) {
    using namespace std::string_literals;
    // The part of the entry before the NUL names a file that really exists, so a value cut short
    // there would load cat and fail the checks below.
    const std::string dic = WriteFile("A.Dic", "\x80"
                                               "cat\n");
    // The s suffix keeps the whole literal; taken as a plain C string it would end at the NUL and
    // leave an ordinary name in the entry.
    WriteFile("Dic.ini", "[Files]\nLarge Dictionary=" + dic + "\0junk\n"s);
    TDic dictionary(FolderWithSlash());
    EXPECT_EQ(dictionary.LargeDictionaryFile, "");
    dictionary.OpenLargeDictionary();
    EXPECT_EQ(Ui.DialogTitles, TWords{"Select Large dictionary"});
    EXPECT_EQ(Ui.Messages, TWords{"Dictionary file " + dic + "\\0junk not found"});
    EXPECT_EQ(dictionary.WordList.Count(), 0);
    EXPECT_EQ(dictionary.FileName, "");
    EXPECT_THROW(dictionary.SaveToFile(dic + "\0junk"s), EInOutError);
    EXPECT_EQ(ReadFileBytes(dic), "\x80"
                                  "cat\n");
}

TEST_F(LargeDictionaryTest, EveryCallReadsTheFileAgain) {
    WriteFile("Full.Dic", "\x80"
                          "cat\n");
    TDic dictionary(FolderWithSlash());
    dictionary.OpenLargeDictionary();
    // The file changes under the same name and the same object. The second call must neither keep
    // the first list nor add to it, so dog stands alone.
    WriteFile("Full.Dic", "\x80"
                          "dog\n");
    dictionary.OpenLargeDictionary();
    EXPECT_EQ(WordsOf(dictionary), TWords{"dog"});
}

} // namespace
