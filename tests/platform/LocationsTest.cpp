// Where the dictionary object finds the bundled dictionary and Dic.ini: beside the program in a
// folder of its own, in ../share/wendrake/ and the user's configuration folder when installed or
// when its folder cannot be written. Real folders in a temporary folder, with XDG_CONFIG_HOME and
// HOME pointing into it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "DictionaryEntries.h"
#include "DictionaryTest.h"
#include "Environment.h"
#include "FileBytes.h"
#include "base/InOutError.h"
#include "dictionary/UDict.h"
#include "platform/IniFile.h"

namespace {

namespace fs = std::filesystem;
using TWords = std::vector<std::string>;

// One case of where Dic.ini is read and where a choice is written, by the program's folders.
struct TDicIniCase {
    const char* Name;
    bool Installed, ReadOnly, BesideIni, UserIni;
    std::string Read;    // the large dictionary the constructor finds
    std::string Written; // where a choice goes; empty when the bundled dictionary is found
};

class LocationsTest : public TDictionaryTest {
protected:
    void SetUp() override {
        TDictionaryTest::SetUp();
        ConfigHome.emplace("XDG_CONFIG_HOME", PathOf("config"));
        Home.emplace("HOME", PathOf("home"));
        fs::create_directories(PathOf("prefix/bin"));
    }
    void TearDown() override {
        ::chmod(PathOf("prefix/bin").c_str(), 0755);
        ConfigHome.reset();
        Home.reset();
        TDictionaryTest::TearDown();
    }
    std::string Bin() const { return PathOf("prefix/bin") + "/"; }
    std::string UserIni() const { return PathOf("config/wendrake/Dic.ini"); }
    static std::string Ini(const std::string& value) {
        return "[Files]\nLarge Dictionary=" + value + "\n";
    }
    void Install() const {
        fs::create_directories(PathOf("prefix/share/wendrake"));
        WriteFile("prefix/share/wendrake/Full.Dic", "\x80"
                                                    "cat\n");
    }
    void MakeBinReadOnly() const { ASSERT_EQ(::chmod(PathOf("prefix/bin").c_str(), 0555), 0); }
    // A fresh prefix and configuration folder as c has them: installed or not, the program's
    // folder read-only or not, a Dic.ini beside the program naming besideValue, one in the
    // user's folder naming userValue.
    void LayOut(const TDicIniCase& c, const std::string& besideValue,
                const std::string& userValue) const {
        ::chmod(PathOf("prefix/bin").c_str(), 0755);
        fs::remove_all(PathOf("prefix"));
        fs::remove_all(PathOf("config"));
        fs::create_directories(PathOf("prefix/bin"));
        if (c.Installed) {
            Install();
        }
        if (c.BesideIni) {
            WriteFile("prefix/bin/Dic.ini", Ini(besideValue));
        }
        if (c.UserIni) {
            fs::create_directories(PathOf("config/wendrake"));
            WriteFile("config/wendrake/Dic.ini", Ini(userValue));
        }
        if (c.ReadOnly) {
            MakeBinReadOnly();
        }
    }

    std::optional<TEnvironment> ConfigHome, Home;
};

TEST_F(LocationsTest, BundledDictionaryIsBesideTheProgramOrInShare) {
    struct TCase {
        const char* Name;
        bool Beside, Shared;
        std::string Found; // relative to the test's folder; empty when none is found
    };
    const std::vector<TCase> cases = {
        {"beside", true, false, "prefix/bin/Full.Dic"},
        {"installed", false, true, "prefix/share/wendrake/Full.Dic"},
        {"both: beside wins", true, true, "prefix/bin/Full.Dic"},
        {"neither", false, false, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(PathOf("prefix/share"));
        fs::remove(PathOf("prefix/bin/Full.Dic"));
        if (c.Beside) {
            WriteFile("prefix/bin/Full.Dic", "\x80"
                                             "dog\n");
        }
        if (c.Shared) {
            Install();
        }
        TDic dictionary(Bin());
        EXPECT_EQ(dictionary.LargeDictionaryFile, c.Found.empty() ? "" : PathOf(c.Found));
        Ui.Messages.clear();
        dictionary.OpenLargeDictionary();
        if (c.Found.empty()) { // the not-found message names the program's folder, as always
            EXPECT_EQ(Ui.Messages, TWords{"Dictionary file " + Bin() + "Full.Dic not found"});
        } else {
            EXPECT_EQ(WordsOf(dictionary), TWords{c.Beside ? "dog" : "cat"});
        }
    }
    EXPECT_FALSE(fs::exists(PathOf("config")));
    EXPECT_FALSE(fs::exists(Bin() + "Dic.ini"));
}

// Which Dic.ini is read, and where an accepted choice is written.
TEST_F(LocationsTest, DicIniBesideTheProgramOrTheUsers) {
    const std::string chosen = WriteFile("chosen.txt", "dog");
    const std::string besideValue = WriteFile("beside.txt", "cow");
    const std::string userValue = WriteFile("user.txt", "pig");
    const std::string beside = Bin() + "Dic.ini", user = UserIni();
    const std::vector<TDicIniCase> cases = {
        {"portable", false, false, false, false, "", beside},
        {"portable, user's ignored", false, false, false, true, "", beside},
        {"read-only folder", false, true, false, false, "", user},
        {"read-only folder, user's read", false, true, false, true, userValue, user},
        {"read-only folder, beside wins", false, true, true, true, besideValue, beside},
        {"installed", true, false, false, false, PathOf("prefix/share/wendrake/Full.Dic"), ""},
        {"installed, user's read", true, false, false, true, userValue, user},
        {"installed, beside wins", true, false, true, true, besideValue, beside},
    };
    for (const TDicIniCase& c : cases) {
        SCOPED_TRACE(c.Name);
        LayOut(c, besideValue, userValue);
        TDic dictionary(Bin());
        EXPECT_EQ(dictionary.LargeDictionaryFile, c.Read);
        if (c.Written.empty()) {
            continue;
        }

        // The dictionaries named are moved away, so that the dialog asks and the choice is
        // written.
        for (const std::string& file : {besideValue, userValue}) {
            fs::rename(file, file + ".away");
        }
        const std::string other = c.Written == beside ? user : beside;
        const std::string otherBefore = fs::exists(other) ? ReadAll(other) : "<none>";
        Ui.Answers.push_back({true, chosen});
        dictionary.OpenLargeDictionary();
        EXPECT_EQ(WordsOf(dictionary), TWords{"dog"});
        EXPECT_EQ(TIniFile(c.Written).ReadString("Files", "Large Dictionary", ""), chosen);
        EXPECT_EQ(fs::exists(other) ? ReadAll(other) : "<none>", otherBefore);
        if (!c.BesideIni && !c.UserIni) { // a new file, in the same form wherever it lies
            EXPECT_EQ(ReadAll(c.Written), Ini(chosen));
        }
        if (c.Written == user && !c.UserIni) { // the folder made for the user alone
            EXPECT_EQ(fs::status(PathOf("config/wendrake")).permissions(), fs::perms::owner_all);
        }
        TDic nextStart(Bin());
        EXPECT_EQ(nextStart.LargeDictionaryFile, chosen);
        for (const std::string& file : {besideValue, userValue}) {
            fs::rename(file + ".away", file);
        }
    }
}

TEST_F(LocationsTest, UserConfigurationFolderFollowsXdgThenHome) {
    struct TCase {
        std::optional<std::string> ConfigHome;
        std::string Folder;
    };
    const std::vector<TCase> cases = {
        {PathOf("config"), PathOf("config") + "/"},
        {PathOf("config") + "/", PathOf("config") + "/"},
        {std::nullopt, PathOf("home") + "/.config/"},
        {"", PathOf("home") + "/.config/"},
        {"relative/config", PathOf("home") + "/.config/"}, // only an absolute path counts
    };
    for (const TCase& c : cases) {
        TEnvironment configHome("XDG_CONFIG_HOME", c.ConfigHome);
        EXPECT_EQ(UserConfigFolder(), c.Folder) << c.ConfigHome.value_or("<unset>");
    }
    // Without XDG_CONFIG_HOME the choice lands in ~/.config/wendrake/, made where missing.
    TEnvironment noConfigHome("XDG_CONFIG_HOME", std::nullopt);
    MakeBinReadOnly();
    Ui.Answers.push_back({true, WriteFile("chosen.txt", "dog")});
    TDic dictionary(Bin());
    dictionary.OpenLargeDictionary();
    EXPECT_EQ(ReadAll(PathOf("home/.config/wendrake/Dic.ini")), Ini(PathOf("chosen.txt")));
}

// The user's Dic.ini that cannot be written is reported as a Dic.ini beside the program is.
TEST_F(LocationsTest, UnwritableUserDicIniIsReported) {
    WriteFile("config", "a file where the folder should be");
    MakeBinReadOnly();
    Ui.Answers.push_back({true, WriteFile("chosen.txt", "dog")});
    TDic dictionary(Bin());
    std::string report;
    try {
        dictionary.OpenLargeDictionary();
    } catch (const EInOutError& error) {
        report = error.what();
    }
    for (const std::string& message : Ui.Messages) {
        if (message.rfind("Unable to write to ", 0) == 0) {
            report = message;
        }
    }
    EXPECT_EQ(report.rfind("Unable to write to " + UserIni(), 0), 0u) << report;
    EXPECT_EQ(ReadAll(PathOf("config")), "a file where the folder should be");
    EXPECT_EQ(NamesIn(Bin()), TWords{});
}

} // namespace
