// Files at the edges of the dictionary's format, for real: a 20 MB line, a million one-letter
// words (as a text, and as entries out of order), NUL bytes, every header byte. Each loads into
// the dictionary it describes, answers queries and requests, and saves back byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DictionaryEntries.h"
#include "DictionaryTest.h"
#include "FileBytes.h"
#include "LineSinks.h"
#include "dictionary/UDict.h"

namespace {

using TWords = std::vector<std::string>;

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
