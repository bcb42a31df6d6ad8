// Failing disks and hostile files, for real: a dictionary file that changes between the
// existence test and the read, names that are no file, files that exist but cannot be read, and
// Dic.ini that cannot be written. Each must end in a clear English error or a usable dictionary,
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
#include "ScriptedUserInterface.h"
#include "Unprivileged.h"
#include "base/InOutError.h"
#include "dictionary/UDict.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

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
// (LargeDictionaryTest has those): a loop of links, a link into a missing folder or onto a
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

} // namespace
