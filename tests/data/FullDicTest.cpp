// The bundled data: the committed word list still reads as a plain word list, Full.Dic holds its
// words with each word's commonness tier and the block list excluded, and make-full-dic encodes
// a small list exactly and refuses a damaged one without touching its output.
#include <gtest/gtest.h>

#include "DictionaryEntries.h"
#include "FileBytes.h"
#include "LineSinks.h"
#include "ProgramTest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dictionary/UDict.h"
#include "phone/CommonWords.h"
#include "words/WordFinder.h"

namespace {

namespace fs = std::filesystem;

class FullDicTest : public TProgramTest {
protected:
    TResult MakeFullDic(const std::vector<std::string>& arguments) const {
        return RunCommand("", WENDRAKE_MAKE_FULL_DIC, arguments, "", "");
    }
    // The folder a TDic looks in for Dic.ini, which holds none.
    std::string FolderWithSlash() const { return PathOf(""); }
};

// The words of the committed list with their commonness tiers: its lines are
// "word<TAB>level<TAB>cost", the level being SCOWL's size.
void ReadListedTiers(std::map<std::string, int>& listed) {
    const std::map<std::string, int> tierOfLevel = {{"10", 0}, {"20", 1}, {"35", 2}, {"50", 3}};
    std::ifstream list(WENDRAKE_WORD_LIST);
    for (std::string line; std::getline(list, line);) {
        const std::size_t tab = line.find('\t');
        const std::size_t costTab = line.find('\t', tab + 1);
        ASSERT_NE(costTab, std::string::npos) << line;
        const std::string level = line.substr(tab + 1, costTab - tab - 1);
        ASSERT_TRUE(tierOfLevel.contains(level)) << line;
        listed[line.substr(0, tab)] = tierOfLevel.at(level);
    }
}

// The words of the committed block list, one a line.
std::set<std::string> BlockedWords() {
    std::set<std::string> blocked;
    std::ifstream blockList(WENDRAKE_BLOCK_LIST);
    for (std::string word; std::getline(blockList, word);) {
        blocked.insert(word);
    }
    return blocked;
}

TEST_F(FullDicTest, BundledDictionaryHoldsTheListsWordsTiersAndExclusions) {
    std::map<std::string, int> listed;
    ASSERT_NO_FATAL_FAILURE(ReadListedTiers(listed));
    const std::set<std::string> blocked = BlockedWords();

    // Opened as a plain word list, the levels separate words and give none of their own.
    TDic text(FolderWithSlash());
    text.OpenDictionary(WENDRAKE_WORD_LIST);
    std::vector<std::string> expectedWords;
    std::vector<TListedWord> expected;
    for (const auto& [word, tier] : listed) {
        expectedWords.push_back(word);
        expected.push_back({word, blocked.contains(word), (tier & 2) != 0, (tier & 1) != 0});
    }
    ASSERT_EQ(WordsOf(text), expectedWords);

    TDic bundled(FolderWithSlash());
    bundled.OpenDictionary(WENDRAKE_FULL_DIC);
    const std::vector<TListedWord> entries = ListedWordsOf(bundled);
    ASSERT_EQ(WordsOf(bundled), expectedWords);
    EXPECT_TRUE(entries == expected);

    struct TCase {
        std::string Word;
        bool Excluded;
        int Tier;
    };
    for (const TCase& c : std::vector<TCase>{{"the", false, 0},
                                             {"hello", false, 0},
                                             {"flowers", false, 1},
                                             {"aardvark", false, 1},
                                             {"zebra", false, 2},
                                             {"aardvarks", false, 3},
                                             {"bastard", true, 1},
                                             {"whore", true, 2},
                                             {"whorehouse", false, 3}}) {
        SCOPED_TRACE(c.Word);
        bool excluded = !c.Excluded, flag5, flag4;
        ASSERT_TRUE(bundled.ContainsWord(c.Word, excluded, flag5, flag4));
        EXPECT_EQ(excluded, c.Excluded);
        EXPECT_EQ((flag5 ? 2 : 0) + (flag4 ? 1 : 0), c.Tier);
        const auto length = static_cast<std::uint8_t>(c.Word.size());
        EXPECT_EQ(bundled.HasPrefix(c.Word, length, length), !c.Excluded);
    }

    // Requests never show an excluded word: 94673 spells WHORE and WHOSE, 2278273 only BASTARD.
    TCollectedLines lines;
    RunRequest(text, "94673", lines);
    EXPECT_EQ(lines.Lines, (std::vector<std::string>{" WHORE", " WHOSE"}));
    RunRequest(bundled, "94673", lines);
    EXPECT_EQ(lines.Lines, std::vector<std::string>{" WHOSE"});
    RunRequest(bundled, "2278273", lines);
    EXPECT_EQ(lines.Lines, std::vector<std::string>{""});
}

// The compiled table of costs is the list's third column, word for word, whichever order the
// words are asked in; words next to listed ones, and bytes no list holds, are unlisted. The
// words of the list of leading words lead, and no other does.
TEST(CommonWordsTest, TableHoldsTheListsCosts) {
    std::set<std::string> leading;
    std::ifstream leadingList(WENDRAKE_LEADING_LIST);
    for (std::string line; std::getline(leadingList, line);) {
        if (!line.empty() && line[0] != '#') {
            leading.insert(line);
        }
    }
    ASSERT_GT(leading.size(), 30U);
    std::vector<std::pair<std::string, int>> listed;
    std::ifstream list(WENDRAKE_WORD_LIST);
    for (std::string line; std::getline(list, line);) {
        const std::size_t tab = line.rfind('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        listed.emplace_back(line.substr(0, line.find('\t')), std::stoi(line.substr(tab + 1)));
    }
    ASSERT_GT(listed.size(), 50000U);
    TCommonWords ascending;
    std::size_t leadingListed = 0;
    for (const auto& [word, cost] : listed) {
        const TCommonWord found = ascending.Find(word);
        ASSERT_EQ(found.Cost, cost) << word;
        ASSERT_EQ(found.Leads, leading.count(word) == 1) << word;
        leadingListed += found.Leads ? 1 : 0;
        const TCommonWord next = ascending.Find(word + "q");
        ASSERT_EQ(next.Cost, UnlistedCost) << word;
        ASSERT_FALSE(next.Leads) << word;
    }
    EXPECT_EQ(leadingListed, leading.size()); // every leading word is a listed one
    std::vector<std::pair<std::string, int>> shuffled = listed;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    shuffled.resize(5000);
    TCommonWords anyOrder;
    for (const auto& [word, cost] : shuffled) {
        ASSERT_EQ(anyOrder.CostOf(word), cost) << word;
    }
    for (const std::string word : {"", "aa", "zzzz", "Home", "home ", "\xff", "zyzzyvas"}) {
        EXPECT_EQ(anyOrder.CostOf(word), UnlistedCost) << word;
    }
    // Said more often, cheaper: what the ranking of vanity numbers leans on.
    for (const auto& [common, rarer] :
         std::vector<std::pair<std::string, std::string>>{{"say", "pay"},
                                                          {"home", "gone"},
                                                          {"car", "bar"},
                                                          {"cash", "bash"},
                                                          {"life", "lied"}}) {
        EXPECT_LT(anyOrder.CostOf(common), anyOrder.CostOf(rarer)) << common << " " << rarer;
    }
}

TEST_F(FullDicTest, ToolEncodesTiersAndExclusions) {
    // Out of order, a CR LF line, a word listed twice (the commoner level wins), and a block
    // list read as any word-list text, capitals and words missing from the list included.
    WriteFile("list.txt", "dog\t35\t1\ncat\t50\t9\r\nbat\t50\t5\ncat\t10\t0\nemu\t20\t11");
    WriteFile("block.txt", "Dog, yak\n");
    TResult result = MakeFullDic({PathOf("list.txt"), PathOf("block.txt"), PathOf("Out.Dic")});
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out + result.Err, "");
    EXPECT_EQ(ReadAll(PathOf("Out.Dic")), "\xB0"
                                          "bat\n"
                                          "\x80"
                                          "cat\n"
                                          "\xE0"
                                          "dog\n"
                                          "\x90"
                                          "emu\n");
}

TEST_F(FullDicTest, ToolRefusesADamagedListAndLeavesItsOutputAlone) {
    struct TCase {
        std::string List;
        std::string Error; // after the list's name
    };
    const std::string format =
        ": expected a lower-case word, a tab, a SCOWL level (10, 20, 35 or 50), a tab and a cost";
    for (const TCase& c : std::vector<TCase>{{"cat\t10\t0\ndog\n", ":2" + format},
                                             {"cat\t40\t0\n", ":1" + format},
                                             {"cat\t\t0\n", ":1" + format},
                                             {"cat\t10\n", ":1" + format},
                                             {"cat\t10\t\n", ":1" + format},
                                             {"cat\t10\tx\n", ":1" + format},
                                             {"cat\t10\t0\t0\n", ":1" + format},
                                             {"Cat\t10\t0\n", ":1" + format},
                                             {"cat dog\t10\t0\n", ":1" + format},
                                             {"cat\t10\t0\n\ndog\t10\t0\n", ":2" + format},
                                             {"\t10\t0\n", ":1" + format}}) {
        SCOPED_TRACE(c.List);
        const std::string list = WriteFile("list.txt", c.List);
        const std::string output = WriteFile("Out.Dic", "precious");
        TResult result = MakeFullDic({list, WriteFile("block.txt", ""), output});
        EXPECT_EQ(result.Status, 1);
        EXPECT_EQ(result.Err, "make-full-dic: " + list + c.Error + "\n");
        EXPECT_EQ(ReadAll(output), "precious");
    }

    const std::string list = WriteFile("list.txt", "cat\t10\t0\n");
    for (const auto& [arguments, error] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{PathOf("none.txt"), list, PathOf("Out.Dic")},
              "make-full-dic: File " + PathOf("none.txt") + " not found\n"},
             {{list, PathOf("none.txt"), PathOf("Out.Dic")},
              "make-full-dic: File " + PathOf("none.txt") + " not found\n"},
             {{list, list}, "usage: make-full-dic LIST BLOCKLIST OUTPUT\n"}}) {
        WriteFile("Out.Dic", "precious");
        TResult result = MakeFullDic(arguments);
        EXPECT_EQ(result.Status, 1);
        EXPECT_EQ(result.Err, error);
        EXPECT_EQ(ReadAll(PathOf("Out.Dic")), "precious");
    }
    fs::create_directory(PathOf("folder"));
    TResult intoFolder = MakeFullDic({list, list, PathOf("folder")});
    EXPECT_EQ(intoFolder.Status, 1);
    EXPECT_NE(intoFolder.Err.find(PathOf("folder")), std::string::npos) << intoFolder.Err;
}

} // namespace
