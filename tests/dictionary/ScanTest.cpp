// The range scan and the queries built on it, over small lists that show each rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DictionaryEntries.h"
#include "dictionary/UDict.h"

namespace {

// One list with one question to it. ExpectedExcluded is compared only where ContainsWord is
// expected to find the word, and it may be left out of a case because it has a default.
struct TQueryCase {
    std::vector<std::string> Words; // '!' marks an excluded word
    std::string Query;
    int MinLength; // -1: ContainsWord; otherwise HasPrefix(Query, MinLength, MaxLength)
    int MaxLength;
    bool Expected;
    bool ExpectedExcluded = false;
};

TEST(ScanTest, Queries) {
    const std::vector<std::string> carCartCat = {"bat", "car", "cart", "cat", "dog"};
    const std::vector<std::string> cab = {"bat", "cab", "dog"};
    // In cab, the one word that starts with ca has three letters, so the limits 2 to 2 find
    // nothing and 2 to 3 find it. An excluded cab does not answer for itself, but cabs answers for
    // the prefix cab once the maximum is 4. Letters in either case are accepted in a query; other
    // characters make it fail.
    const std::vector<TQueryCase> cases = {
        {carCartCat, "cat", -1, 0, true},
        {carCartCat, "Cat", -1, 0, true},
        {carCartCat, "CAT", -1, 0, true},
        {carCartCat, "cas", -1, 0, false},
        {carCartCat, "cax", -1, 0, false},
        {carCartCat, "cart", -1, 0, true},
        {carCartCat, "ca", -1, 0, false},
        {carCartCat, "dog", -1, 0, true},
        {carCartCat, "qat", -1, 0, false},
        {carCartCat, "", -1, 0, false},
        {carCartCat, "c-t", -1, 0, false},
        {carCartCat, "ca t", -1, 0, false},
        {carCartCat, "c\xe4t", -1, 0, false},
        {carCartCat, "carts", -1, 0, false}, // one longer than MaxWordLength
        {{"cat", "!cow"}, "cow", -1, 0, true, true},
        {{"zap", "zebra", "zoo"}, "zoo", -1, 0, true},
        {{"zap", "zebra", "zoo"}, "zz", -1, 0, false},
        {cab, "ca", 2, 2, false},
        {cab, "ca", 2, 3, true},
        {cab, "CA", 2, 3, true},
        {cab, "ca", 1, 5, false}, // minimum below the prefix length
        {cab, "cb", 2, 3, false},
        {cab, "ca", 4, 3, false}, // minimum above maximum
        {cab, "c", 1, 255, true},
        {cab, "", 0, 3, false},
        {cab, "c1", 2, 3, false},
        {{"!cab", "cabs"}, "cab", 3, 3, false},
        {{"!cab", "cabs"}, "cab", 3, 4, true},
        {{"!cab", "!cabs"}, "cab", 3, 4, false},
        {{"cab", "!cad", "cat"}, "cad", 3, 3, false}, // an excluded word above is passed over
        {{"zap", "zebra", "zoo"}, "zo", 2, 3, true},
        // Only the low 8 bits of a minimum length reach the scan: 259 becomes 3.
        {cab, "ca", 259, 3, true},
    };
    for (const TQueryCase& c : cases) {
        SCOPED_TRACE(c.Query + " min " + std::to_string(c.MinLength) + " max " +
                     std::to_string(c.MaxLength) + " first word " + c.Words.front());
        TDic dictionary("/nonexistent/");
        FillDictionary(dictionary, c.Words);
        if (c.MinLength < 0) {
            // The outputs start with the opposite of what is expected, so the checks pass only if
            // ContainsWord really writes all three.
            bool excluded = !c.ExpectedExcluded, flag5 = true, flag4 = true;
            ASSERT_EQ(dictionary.ContainsWord(c.Query, excluded, flag5, flag4), c.Expected);
            if (c.Expected) {
                EXPECT_EQ(excluded, c.ExpectedExcluded);
                EXPECT_FALSE(flag5);
                EXPECT_FALSE(flag4);
            }
        } else {
            EXPECT_EQ(
                dictionary.HasPrefix(c.Query, c.MinLength, static_cast<std::uint8_t>(c.MaxLength)),
                c.Expected);
        }
    }
}

TEST(ScanTest, NothingIsFoundBeforeAnyDictionaryIsLoaded) {
    TDic dictionary("/nonexistent/");
    bool excluded, flag5, flag4;
    for (const char* word : {"a", "cat", "zzz"}) {
        EXPECT_FALSE(dictionary.ContainsWord(word, excluded, flag5, flag4));
        EXPECT_FALSE(dictionary.HasPrefix(word, 1, 10));
        EXPECT_FALSE(dictionary.IsLetterWord(word));
    }
    // None of the queries above may have started a scan: the position still has its first value.
    EXPECT_EQ(dictionary.ScanPosition, -1);
    std::string word = "unchanged";
    // No bounds were ever stored: the scan ends at once.
    EXPECT_FALSE(dictionary.NextWord(word, excluded, flag5, flag4));
    EXPECT_EQ(word, "unchanged");
}

TEST(ScanTest, ScanReturnsTheRangeAndWindowInOrder) {
    TDic dictionary("/nonexistent/");
    FillDictionary(dictionary, {"ant", "bat", "bee", "beetle", "cat", "cow", "dog", "zebra"});
    // Runs one whole scan: BeginScan sets the letters and length limits, then NextWord is called
    // until it returns false. The words come back in list order.
    auto scan = [&dictionary](unsigned char first, int minLength, unsigned char last,
                              int maxLength) {
        dictionary.BeginScan(first, static_cast<std::uint8_t>(minLength), last,
                             static_cast<std::uint8_t>(maxLength));
        std::vector<std::string> words;
        std::string word;
        bool excluded, flag5, flag4;
        while (dictionary.NextWord(word, excluded, flag5, flag4)) {
            words.push_back(word);
        }
        return words;
    };
    using TWords = std::vector<std::string>;
    // Both ends of each range count. ant and dog lie outside the letters b to c, and beetle has
    // the right letter but six letters in all.
    EXPECT_EQ(scan('b', 3, 'c', 3), (TWords{"bat", "bee", "cat", "cow"}));
    EXPECT_EQ(scan('B', 0, 'B', 255), (TWords{"bat", "bee", "beetle"}));
    EXPECT_EQ(scan('a', 4, 'z', 10), (TWords{"beetle", "zebra"}));
    EXPECT_EQ(scan('c', 0, 'b', 255), TWords{}); // last letter before the first
    EXPECT_EQ(scan('e', 0, 'y', 255), TWords{}); // letters without words
    // No word begins with e to y, so the scan stops where z begins, the first letter after its
    // range.
    EXPECT_EQ(dictionary.ScanPosition, dictionary.LetterIndex['z' - 'a']);
    EXPECT_TRUE(dictionary.ScanWord.empty());

    // A letter outside A to Z and a to z empties the scan and keeps the bounds.
    scan('b', 3, 'c', 3);
    // The signs { and @ stand next to z and A in ASCII, and 0xE4 lies outside it. The characters
    // are turned into int because a braced list must have a single element type.
    for (int bad : {int{'1'}, int{'{'}, int{'@'}, 0xE4}) {
        EXPECT_EQ(scan(static_cast<unsigned char>(bad), 0, 'z', 255), TWords{});
        EXPECT_EQ(scan('a', 0, static_cast<unsigned char>(bad), 255), TWords{});
        // With eight words the position is 9: the refused scan is placed past the end at 8, and
        // the one NextWord that returns false moves it on by one.
        EXPECT_EQ(dictionary.ScanPosition,
                  dictionary.WordList.Count() + 1); // and one step of NextWord
        EXPECT_EQ(dictionary.ScanFirstLetter, 'b');
        EXPECT_EQ(dictionary.ScanMaxLength, 3);
    }
}

// Both queries run through the same scan state as BeginScan and NextWord. ContainsWord restores
// the bounds but not the position, so a caller's own scan cannot simply be continued after either
// query.
TEST(ScanTest, ContainsWordPutsBackTheBoundsAndHasPrefixKeepsItsOwn) {
    TDic dictionary("/nonexistent/");
    FillDictionary(dictionary, {"car", "cart", "cat", "dog"});
    dictionary.BeginScan('a', 2, 'y', 9);
    bool excluded, flag5, flag4;
    ASSERT_TRUE(dictionary.ContainsWord("cat", excluded, flag5, flag4));
    EXPECT_EQ(dictionary.ScanFirstLetter, 'a');
    EXPECT_EQ(dictionary.ScanLastLetter, 'y');
    EXPECT_EQ(dictionary.ScanMinLength, 2);
    EXPECT_EQ(dictionary.ScanMaxLength, 9);
    // Positions count from 0: car, cart, cat. The previous word is kept with the current one,
    // because the next entry is spelt from the word before it.
    EXPECT_EQ(dictionary.ScanPosition, 2); // left at the word found
    EXPECT_EQ(dictionary.ScanWord, "cat");
    EXPECT_EQ(dictionary.ScanPreviousWord, "cart");

    ASSERT_TRUE(dictionary.HasPrefix("do", 3, 5));
    EXPECT_EQ(dictionary.ScanFirstLetter, 'd');
    EXPECT_EQ(dictionary.ScanLastLetter, 'd');
    EXPECT_EQ(dictionary.ScanMinLength, 3);
    EXPECT_EQ(dictionary.ScanMaxLength, 5);
}

TEST(ScanTest, IsLetterWordChecksLettersAndLength) {
    TDic dictionary("/nonexistent/");
    FillDictionary(dictionary, {"abcde"});
    EXPECT_TRUE(dictionary.IsLetterWord("abcde"));
    // ZZZZZ is not in the list, yet it passes: the check looks at letters and length, not at
    // membership. The limit is the longest word loaded, five letters here, so abcdef fails.
    EXPECT_TRUE(dictionary.IsLetterWord("ZZZZZ"));
    EXPECT_FALSE(dictionary.IsLetterWord("abcdef"));
    EXPECT_FALSE(dictionary.IsLetterWord(""));
    EXPECT_FALSE(dictionary.IsLetterWord("ab'c"));
}

// A damaged list (entries of the header alone, prefix counts beyond the previous word, letters
// out of order) gives wrong words at worst, and every scan ends.
TEST(ScanTest, DamagedEntriesNeverStopTheScan) {
    TDic dictionary("/nonexistent/");
    // The entry \x8F asks for 15 letters of a word before it that has none, and the bytes \xff\xfe
    // are no letters. The sound words cat and dog stand at the two ends, so dog is found only if
    // the scan gets through the damage.
    for (std::string entry : {"\x80"
                              "cat",
                              "\x80",
                              "\x8F"
                              "x",
                              "\x80"
                              "cow",
                              "\x81",
                              "\x80"
                              "\xff\xfe",
                              "\x80"
                              "dog"}) {
        dictionary.WordList.Add(entry);
    }
    // The entries were added to the list directly, so the index has to be built by hand before a
    // query can use it.
    dictionary.RebuildLetterIndex();
    bool excluded, flag5, flag4;
    EXPECT_TRUE(dictionary.ContainsWord("cat", excluded, flag5, flag4));
    EXPECT_TRUE(dictionary.ContainsWord("dog", excluded, flag5, flag4));
    for (unsigned char first = 'a'; first <= 'z'; ++first) {
        dictionary.BeginScan(first, 0, 'z', 255);
        std::string word;
        int words = 0;
        while (dictionary.NextWord(word, excluded, flag5, flag4)) {
            // Seven entries can give far fewer than 100 words, so the limit turns an endless scan
            // into a failure.
            ASSERT_LT(++words, 100);
        }
    }
}

TEST(ScanTest, AFailedOpenLeavesTheOldIndexAndFindsNothing) {
    TDic dictionary("/nonexistent/");
    FillDictionary(dictionary, {"cat", "dog"});
    // LetterIndex still points at positions for c and d that the empty list no longer has, so the
    // queries must check the list's size before they read an entry.
    dictionary.WordList.Clear(); // as a failed open leaves it
    bool excluded, flag5, flag4;
    EXPECT_FALSE(dictionary.ContainsWord("cat", excluded, flag5, flag4));
    EXPECT_FALSE(dictionary.HasPrefix("d", 1, 3));
}

} // namespace
