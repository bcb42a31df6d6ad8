// Failing disks and hostile files, for real: a dictionary file that changes between the
// existence test and the read, files that exist but cannot be read, Dic.ini that cannot be
// written, and files at the edges of their format (a 20 MB line, a million one-letter words,
// NUL bytes, every header byte). Each must end in a clear English error or a usable dictionary,
// with the cursor put back and nothing of the user's lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DictionaryEntries.h"
#include "DictionaryTest.h"
#include "FileBytes.h"
#include "FileSystem.h"
#include "InOutError.h"
#include "IniFile.h"
#include "LineSinks.h"
#include "ScriptedUserInterface.h"
#include "UDict.h"
#include "Unprivileged.h"
#include "WordFinder.h"

namespace {

namespace fs = std::filesystem;
using TWords = std::vector<std::string>;

std::vector<int> IndexOf(const TDic& dictionary) {
    return {std::begin(dictionary.LetterIndex), std::end(dictionary.LetterIndex)};
}

// A scripted user interface that changes the disk at the moment the hourglass goes up: after
// the existence test and the read of the first byte, before the whole file is read.
class TChangingUserInterface : public TScriptedUserInterface {
public:
    std::function<void()> OnHourGlass;
    void SetCursor(TCursor cursor) override {
        TScriptedUserInterface::SetCursor(cursor);
        if (cursor == TCursor::HourGlass && OnHourGlass) {
            OnHourGlass();
        }
    }
};

class FailurePathTest : public TDictionaryTest {
protected:
    void SetUp() override {
        TDictionaryTest::SetUp();
        SetUserInterface(&Changing);
    }
    // Expects the open of name to fail with an error that names the file, leaving the list
    // empty and the name, the index and the cursor as they were.
    void ExpectOpenFails(TDic& dictionary, const std::string& name) {
        const std::string before = dictionary.FileName;
        const std::vector<int> index = IndexOf(dictionary);
        try {
            dictionary.OpenDictionary(name);
            ADD_FAILURE() << "no error for " << name;
        } catch (const EInOutError& error) {
            EXPECT_EQ(std::string(error.what()).rfind("Cannot read " + name + ": ", 0), 0u)
                << error.what();
        }
        EXPECT_EQ(dictionary.WordList.Count(), 0);
        EXPECT_EQ(dictionary.FileName, before);
        EXPECT_EQ(IndexOf(dictionary), index);
        EXPECT_EQ(Changing.Cursor, TCursor::Default);
    }

    TChangingUserInterface Changing;
};

TEST_F(FailurePathTest, FileThatChangesBeforeItIsReadIsAnErrorNotAHang) {
    struct TCase {
        const char* Name;
        std::function<void(const std::string&)> Change;
    };
    const std::vector<TCase> cases = {
        {"deleted", [](const std::string& path) { fs::remove(path); }},
        {"replaced by a folder",
         [](const std::string& path) {
             fs::remove(path);
             fs::create_directory(path);
         }},
        // Opening a FIFO for reading waits for a writer that never comes.
        {"replaced by a FIFO",
         [](const std::string& path) {
             fs::remove(path);
             ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
         }},
        // A device that never ends would be read until memory runs out.
        {"replaced by a link to /dev/zero",
         [](const std::string& path) {
             fs::remove(path);
             fs::create_symlink("/dev/zero", path);
         }},
    };
    for (const TCase& c : cases) {
        for (const std::string& content : {std::string("\x80"
                                                       "cat\n\x81o\n"),
                                           std::string("cat cot\n")}) {
            SCOPED_TRACE(std::string(c.Name) + (content[0] == 'c' ? ", text" : ", compressed"));
            TDic dictionary(FolderWithSlash());
            dictionary.OpenDictionary(WriteFile("first.txt", "dog"));
            const std::string path = WriteFile("words", content);
            Changing.OnHourGlass = [&] { c.Change(path); };
            Changing.CursorsSet.clear();
            ::alarm(30); // a read that blocks ends the test run instead of hanging it
            ExpectOpenFails(dictionary, path);
            ::alarm(0);
            Changing.OnHourGlass = nullptr;
            EXPECT_EQ(Changing.CursorsSet,
                      (std::vector<TCursor>{TCursor::HourGlass, TCursor::Default}));
            bool excluded, flag5, flag4;
            EXPECT_FALSE(dictionary.ContainsWord("dog", excluded, flag5, flag4));
            fs::remove_all(path);
            EXPECT_EQ(NamesIn(Folder), TWords{"first.txt"});
        }
    }
}

TEST_F(FailurePathTest, NamesThatAreNoFileAreNotFound) {
    fs::create_directory(PathOf("folder"));
    fs::create_symlink(PathOf("folder"), PathOf("link-to-folder"));
    fs::create_symlink(PathOf("nowhere"), PathOf("dangling"));
    fs::create_symlink(PathOf("loop"), PathOf("loop"));
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0644), 0);
    TDic dictionary(FolderWithSlash());
    for (const std::string& name : {PathOf("link-to-folder"), PathOf("dangling"), PathOf("loop"),
                                    PathOf("fifo"), std::string("/dev/null")}) {
        dictionary.OpenDictionary(name);
        EXPECT_EQ(Changing.Messages.back(), "Dictionary file " + name + " not found");
    }
    EXPECT_TRUE(Changing.CursorsSet.empty());
    EXPECT_EQ(dictionary.FileName, "");
}

// Modes bind every user but root: a file only its owner may read, opened by another user.
TEST_F(FailurePathTest, FileWithoutReadPermissionIsAnError) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    }
    const std::string path = WriteFile("private.dic", "\x80"
                                                      "cat\n");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_EQ(::chmod(Folder.c_str(), 0755), 0);
    const int status = RunAsNobody([&] {
        if (::access(Folder.c_str(), X_OK) != 0) {
            return 77;
        }
        TDic dictionary(FolderWithSlash());
        try {
            dictionary.OpenDictionary(path);
        } catch (const EInOutError& error) {
            const bool named =
                std::string(error.what()) == "Cannot read " + path + ": Permission denied";
            return named && dictionary.WordList.Count() == 0 ? 0 : 2;
        }
        return 1;
    });
    if (status == 77) {
        GTEST_SKIP() << "an unprivileged user cannot reach " << Folder;
    }
    EXPECT_EQ(status, 0) << "1: opened; 2: wrong message or a list left";
}

// Dic.ini cannot be written for reasons beyond a folder in its place or a missing folder
// (OpenDictionaryTest has those): a loop of links, a link into a missing folder or onto a
// folder, a FIFO, a read-only file (also through a link). The report names Dic.ini and says the
// choice is not remembered, the chosen file is opened all the same, nothing is added to the
// program's folder, and a read-only Dic.ini keeps its bytes and its mode.
TEST_F(FailurePathTest, UnwritableDicIniStillOpensTheChoiceAndLeavesTheFolderAlone) {
    const std::string chosen = WriteFile("chosen.txt", "dog");
    const std::string old = "; mine\n[Files]\nLarge Dictionary=/gone/Full.Dic\n";
    struct TCase {
        const char* Name;
        std::function<void(const std::string&)> Make;
    };
    const std::vector<TCase> cases = {
        {"loop of links", [](const std::string& ini) { fs::create_symlink(ini, ini); }},
        {"link into a missing folder",
         [this](const std::string& ini) { fs::create_symlink(PathOf("gone/Dic.ini"), ini); }},
        {"link onto a folder",
         [this](const std::string& ini) {
             fs::create_directory(PathOf("real-folder"));
             fs::create_symlink(PathOf("real-folder"), ini);
         }},
        {"FIFO", [](const std::string& ini) { ASSERT_EQ(::mkfifo(ini.c_str(), 0644), 0); }},
        {"read-only file",
         [&](const std::string& ini) {
             WriteFile("Dic.ini", old);
             ASSERT_EQ(::chmod(ini.c_str(), 0444), 0);
         }},
        {"link to a read-only file",
         [&](const std::string& ini) {
             fs::create_directory(PathOf("real-folder"));
             WriteFile("real-folder/Dic.ini", old);
             ASSERT_EQ(::chmod(PathOf("real-folder/Dic.ini").c_str(), 0400), 0);
             fs::create_symlink(PathOf("real-folder/Dic.ini"), ini);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string ini = PathOf("Dic.ini");
        c.Make(ini);
        const std::vector<std::string> before = NamesIn(Folder);
        struct stat info {};
        const bool isFile = ::stat(ini.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        Changing.Answers.push_back({true, chosen});
        Changing.Messages.clear();
        TDic dictionary(FolderWithSlash());
        dictionary.OpenLargeDictionary();
        EXPECT_EQ(Changing.Messages,
                  TWords{"Unable to write to " + ini +
                         ": the chosen dictionary is used for this run but not remembered"});
        EXPECT_EQ(WordsOf(dictionary), TWords{"dog"});
        EXPECT_EQ(dictionary.LargeDictionaryFile, chosen);
        EXPECT_EQ(NamesIn(Folder), before);
        if (isFile) {
            struct stat after {};
            ASSERT_EQ(::stat(ini.c_str(), &after), 0);
            EXPECT_EQ(ReadAll(ini), old);
            EXPECT_EQ(after.st_mode, info.st_mode);
            EXPECT_EQ(after.st_uid, info.st_uid);
            EXPECT_EQ(after.st_ino, info.st_ino);
        }
        fs::remove(ini);
        fs::remove_all(PathOf("real-folder"));
    }
}

// In a folder that takes no new file Dic.ini is rewritten in place; a write that fails part way
// (here a file size limit) must still leave the old file whole.
TEST_F(FailurePathTest, FailedRewriteInPlaceKeepsTheOldDicIni) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    }
    const fs::path app = Folder / "app";
    fs::create_directory(app);
    ASSERT_EQ(::chmod(Folder.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(app.c_str(), 0755), 0); // owned by root: nobody may add no file here
    const std::string ini = (app / "Dic.ini").string();
    const std::string old = "; mine\n[Files]\nLarge Dictionary=/gone/Full.Dic\n[Other]\nkey=1\n";
    WriteFile("app/Dic.ini", old);
    ASSERT_EQ(::chown(ini.c_str(), Nobody, Nobody), 0);
    const std::string chosen = "/" + std::string(4000, 'x') + ".dic";
    const int status = RunAsNobody([&] {
        if (::access(app.c_str(), X_OK) != 0) {
            return 77;
        }
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Changing.Answers.push_back({true, chosen});
        TDic dictionary(app.string() + "/");
        dictionary.OpenLargeDictionary();
        if (Changing.Messages.empty()) {
            return 1;
        }
        return Changing.Messages.front().rfind("Unable to write to " + ini + ": ", 0) == 0 ? 0 : 2;
    });
    if (status == 77) {
        GTEST_SKIP() << "an unprivileged user cannot reach " << app;
    }
    EXPECT_EQ(status, 0) << "1: no report; 2: wrong message";
    EXPECT_EQ(ReadAll(ini), old);
    EXPECT_EQ(NamesIn(app), TWords{"Dic.ini"});
}

// Files at the edges of the format load into the dictionary they describe, answer queries and
// requests, and save back byte for byte.
class EdgeFileTest : public TDictionaryTest {
protected:
    // Opens bytes, checks that a save loads back entry for entry, and returns the dictionary.
    std::unique_ptr<TDic> OpenAndResave(const std::string& bytes) {
        auto dictionary = std::make_unique<TDic>(FolderWithSlash());
        dictionary->OpenDictionary(WriteFile("edge", bytes));
        dictionary->SaveToFile(PathOf("saved.dic"));
        TDic reloaded(FolderWithSlash());
        reloaded.OpenDictionary(PathOf("saved.dic"));
        EXPECT_EQ(EntriesOf(reloaded.WordList), EntriesOf(dictionary->WordList));
        EXPECT_EQ(NamesIn(Folder), (TWords{"edge", "saved.dic"}));
        return dictionary;
    }
};

TEST_F(EdgeFileTest, TwentyMegabyteLine) {
    constexpr std::size_t Size = 20 << 20;
    bool excluded, flag5, flag4;
    // One run of letters: one word far longer than any query can reach.
    for (const std::string& bytes : {std::string(Size, 'a'), "\x80" + std::string(Size, 'b')}) {
        SCOPED_TRACE(bytes[0] == 'a' ? "text" : "compressed");
        auto dictionary = OpenAndResave(bytes);
        ASSERT_EQ(dictionary->WordList.Count(), 1);
        EXPECT_EQ(dictionary->MaxWordLength, static_cast<std::int32_t>(Size));
        const std::string letter(1, bytes.back());
        EXPECT_FALSE(dictionary->ContainsWord(letter, excluded, flag5, flag4));
        EXPECT_FALSE(dictionary->HasPrefix(letter, 1, 255));
        EXPECT_EQ(RequestLines(*dictionary, "2"), TWords{""});
        EXPECT_EQ(RequestLines(*dictionary, std::string(300, '2')), TWords{""});
    }
    // Many words in one line.
    std::string line;
    while (line.size() < Size) {
        line += "cat, dog; " + std::to_string(line.size()) + " zebra\t";
    }
    auto dictionary = OpenAndResave(line);
    EXPECT_EQ(WordsOf(*dictionary), (TWords{"cat", "dog", "zebra"}));
    EXPECT_EQ(RequestLines(*dictionary, "228"), TWords{" CAT"});
}

TEST_F(EdgeFileTest, MillionOneLetterWords) {
    std::string text;
    std::string entries;
    for (int i = 0; i < 1000000; ++i) {
        const char letter = static_cast<char>('a' + i % 26);
        text += letter;
        text += '\n';
        entries += '\x80';
        entries += letter;
        entries += '\n';
    }
    TWords alphabet;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        alphabet.emplace_back(1, letter);
    }
    auto words = OpenAndResave(text);
    EXPECT_EQ(WordsOf(*words), alphabet);
    EXPECT_EQ(RequestLines(*words, "219"),
              (TWords{" A W", " A X", " A Y", " A Z", " B W", " B X", " B Y", " B Z", " C W",
                      " C X", " C Y", " C Z"}));
    // The same words as entries, a to z over and over: a list out of order, which a damaged or
    // hand-made file can hold. It loads whole, every slot of the index lies within the list, and
    // queries and requests end.
    auto damaged = OpenAndResave(entries);
    ASSERT_EQ(damaged->WordList.Count(), 1000000);
    for (std::int32_t slot : damaged->LetterIndex) {
        EXPECT_GE(slot, 0);
        EXPECT_LE(slot, 1000000);
    }
    bool excluded, flag5, flag4;
    EXPECT_TRUE(damaged->ContainsWord("a", excluded, flag5, flag4));
    // The index follows the list's last run, a to n: a, b and c are found, and the letters
    // after n begin no word.
    EXPECT_EQ(RequestLines(*damaged, "2"), (TWords{" A", " B", " C"}));
    EXPECT_EQ(RequestLines(*damaged, "9"), TWords{""});
}

TEST_F(EdgeFileTest, NulBytes) {
    using namespace std::string_literals;
    // In a text a NUL separates words, also as the first byte.
    EXPECT_EQ(WordsOf(*OpenAndResave("\0cat\0\0dog\ncow\0"s)), (TWords{"cat", "cow", "dog"}));
    // In entries it is a byte of the word: no query finds such a word, the rest are found, and
    // the save keeps the byte.
    auto dictionary = OpenAndResave("\x80"
                                    "ca\0t\n\x80"
                                    "dog\n\x82t\n"s);
    EXPECT_EQ(EntriesOf(dictionary->WordList), (TWords{"\x80"
                                                       "ca\0t"s,
                                                       "\x80"
                                                       "dog",
                                                       "\x82t"}));
    bool excluded, flag5, flag4;
    EXPECT_FALSE(dictionary->ContainsWord("cat", excluded, flag5, flag4));
    EXPECT_FALSE(dictionary->ContainsWord("ca\0t"s, excluded, flag5, flag4));
    EXPECT_TRUE(dictionary->ContainsWord("dot", excluded, flag5, flag4));
    EXPECT_EQ(RequestLines(*dictionary, "368"), (TWords{" DOT"}));
}

// 128 entries, one for each header byte 0x80 to 0xFF in turn, making a sorted list: each word
// takes the prefix count of its header from the word before and raises the next letter. Every
// word is found with its own three flags, and only words not excluded are given out.
TEST_F(EdgeFileTest, EveryHeaderByte) {
    std::string bytes;
    std::vector<std::pair<std::string, int>> words; // word and header byte
    std::string previous;
    for (int header = 0x80; header <= 0xFF; ++header) {
        const std::size_t prefixCount = header & EntryPrefixMask;
        previous.resize(std::max(previous.size(), prefixCount + 1), 'a');
        std::string word =
            previous.substr(0, prefixCount) + static_cast<char>(previous[prefixCount] + 1) + "aaa";
        ASSERT_LT(previous, word);
        bytes += static_cast<char>(header);
        bytes += word.substr(prefixCount) + "\n";
        words.emplace_back(word, header);
        previous = word;
    }
    auto dictionary = OpenAndResave(bytes);
    ASSERT_EQ(dictionary->WordList.Count(), 128);
    dictionary->SaveToFile(PathOf("saved.dic"));
    EXPECT_EQ(ReadAll(PathOf("saved.dic")), bytes);
    for (const auto& [word, header] : words) {
        SCOPED_TRACE(word);
        bool excluded = false, flag5 = false, flag4 = false;
        ASSERT_TRUE(dictionary->ContainsWord(word, excluded, flag5, flag4));
        EXPECT_EQ(excluded, (header & EntryExcluded) != 0);
        EXPECT_EQ(flag5, (header & EntryFlag5) != 0);
        EXPECT_EQ(flag4, (header & EntryFlag4) != 0);
        const auto length = static_cast<std::int32_t>(word.size());
        EXPECT_EQ(dictionary->HasPrefix(word, length, static_cast<std::uint8_t>(length)),
                  !excluded);
    }
}

} // namespace
