// The entry format and the letter index derived from a list of entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "UDict.h"

namespace {

// Joins a header byte and the letters that follow it into one entry, with no line break: {0x82}
// and "out" give four bytes. The header is taken as ints because 0x80 and above does not fit a
// signed char, and list initialization would refuse to narrow it.
std::string Bytes(std::initializer_list<int> header, const std::string& letters) {
    std::string entry;
    for (int byte : header) {
        entry.push_back(static_cast<char>(byte));
    }
    return entry + letters;
}

// Entry is what Word becomes after Previous. In these cases the header is 0x80 plus the number of
// leading letters taken from Previous, with 0x40 added for Excluded and 0x30 for both flags
// together: "about" after "able" shares "ab", so 0x82, or 0xC2 when excluded.
struct TEncodeCase {
    std::string Previous, Word;
    bool Excluded, Flag5, Flag4;
    std::string Entry;
};

TEST(EntryTest, EncodeAndDecodeRoundTrip) {
    // The count stops at 15 (0x8F) even when more letters agree: the two long words share 19, yet
    // the entry spells out everything from the 16th letter, "onaries". A word equal to the one
    // before and no longer than 15 letters leaves only the header.
    const std::vector<TEncodeCase> cases = {
        {"", "able", false, false, false, Bytes({0x80}, "able")},
        {"able", "about", false, false, false, Bytes({0x82}, "out")},
        {"about", "about", false, false, false, Bytes({0x85}, "")},
        {"counterrevolutionary", "counterrevolutionaries", false, false, false,
         Bytes({0x8F}, "onaries")},
        {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst", false, false, false,
         Bytes({0x8F}, "pqrst")},
        {"able", "about", true, false, false, Bytes({0xC2}, "out")},
        {"able", "about", false, true, true, Bytes({0xB2}, "out")},
        {"cart", "cat", false, false, false, Bytes({0x82}, "t")},
        {"zebra", "apple", false, false, false, Bytes({0x80}, "apple")},
    };
    for (const TEncodeCase& c : cases) {
        SCOPED_TRACE(c.Previous + " -> " + c.Word);
        EXPECT_EQ(EncodeEntry(c.Previous, c.Word, c.Excluded, c.Flag5, c.Flag4), c.Entry);
        // Each flag starts as the opposite of the expected value, so a decoder that leaves one
        // unset fails.
        bool excluded = !c.Excluded, flag5 = !c.Flag5, flag4 = !c.Flag4;
        EXPECT_EQ(DecodeEntry(c.Previous, c.Entry, excluded, flag5, flag4), c.Word);
        EXPECT_EQ(excluded, c.Excluded);
        EXPECT_EQ(flag5, c.Flag5);
        EXPECT_EQ(flag4, c.Flag4);
    }
}

TEST(EntryTest, DecodeTakesWhatThePreviousWordHas) {
    bool excluded, flag5, flag4;
    // A prefix count beyond the previous word, as a damaged file may hold, takes all of it.
    EXPECT_EQ(DecodeEntry("ab", Bytes({0x85}, "x"), excluded, flag5, flag4), "abx");
    EXPECT_EQ(DecodeEntry("", Bytes({0x80}, ""), excluded, flag5, flag4), "");
    // The value must come out unsigned: where char is signed, a plain conversion of 0xFF would
    // give -1.
    EXPECT_EQ(FirstByteValue(Bytes({0xFF}, "")), 255);
    EXPECT_EQ(FirstByteValue("a"), 97);
}

struct TIndexCase {
    const char* Name;
    std::vector<std::string> Entries;
    std::string Slots; // one character per slot a..z and the end slot: the entry position
    int MaxWordLength;
};

// Slots written as the position's digit, so a row reads like the index.
std::vector<int> SlotsOf(const std::string& digits) {
    std::vector<int> slots;
    for (char c : digits) {
        // One digit reaches only 9, and the end slot equals the number of entries, so a case can
        // hold at most nine.
        slots.push_back(c - '0');
    }
    return slots;
}

TEST(EntryTest, RebuildLetterIndex) {
    // A slot holds the position of the first entry at or after its letter, or the entry count if
    // there is none; in the five-word case e to y get 4 (yak), z and the end 5. In "cat bat dog",
    // bat takes the current letter back to b, so dog at 2 fills c and d and cat's own slot no
    // longer points to it.
    const std::vector<TIndexCase> cases = {
        {"empty", {}, std::string(27, '0'), 0},
        {"only b", {Bytes({0x80}, "b")}, "00" + std::string(25, '1'), 1},
        {"cab cat dog dot yak",
         {Bytes({0x80}, "cab"), Bytes({0x82}, "t"), Bytes({0x80}, "dog"), Bytes({0x82}, "t"),
          Bytes({0x80}, "yak")},
         "0002" + std::string(21, '4') + "55",
         3},
        {"a and z words",
         {Bytes({0x80}, "ant"), Bytes({0x81}, "pe"), Bytes({0x80}, "zoo")},
         "0" + std::string(25, '2') + "3",
         3},
        {"long word after itself counts in full",
         {Bytes({0x80}, "abcdefghijklmnopqrst"), Bytes({0x8F}, "pqrst")},
         "0" + std::string(26, '2'),
         20},
        {"out of order fills nothing backwards",
         {Bytes({0x80}, "cat"), Bytes({0x80}, "bat"), Bytes({0x80}, "dog")},
         "0022" + std::string(23, '3'),
         3},
        // Damaged entries: no first letter, or one outside a to z, keep the current letter.
        {"damaged first letters",
         {Bytes({0x80}, "bee"), Bytes({0x80}, ""), Bytes({0x80}, "Zed"), Bytes({0x80}, "{x"),
          Bytes({0x80}, "\xff"), Bytes({0x80}, "cow")},
         "005" + std::string(24, '6'),
         3},
    };
    for (const TIndexCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDic dictionary("/nonexistent/");
        for (const std::string& entry : c.Entries) {
            dictionary.WordList.Add(entry);
        }
        // Holds for the empty case too, since a dictionary is stale from construction.
        ASSERT_TRUE(dictionary.IndexStale);
        dictionary.RebuildLetterIndex();
        EXPECT_FALSE(dictionary.IndexStale);
        // Comparing whole vectors also checks that there are exactly 27 slots.
        EXPECT_EQ(
            std::vector<int>(std::begin(dictionary.LetterIndex), std::end(dictionary.LetterIndex)),
            SlotsOf(c.Slots));
        EXPECT_EQ(dictionary.MaxWordLength, c.MaxWordLength);
    }
}

TEST(EntryTest, NewDictionaryStartsEmptyAndStale) {
    TDic dictionary("/nonexistent/");
    EXPECT_EQ(dictionary.WordList.Count(), 0);
    // Positions count from 0, so -1 is the position of no entry.
    EXPECT_EQ(dictionary.ScanPosition, -1);
    EXPECT_TRUE(dictionary.IndexStale);
    EXPECT_EQ(dictionary.MaxWordLength, 0);
    EXPECT_EQ(dictionary.ExeFolder, "/nonexistent/");
    EXPECT_EQ(dictionary.LargeDictionaryFile, "");
    // A rebuilt index of an empty list is all zeros as well, so only IndexStale tells the two
    // apart.
    for (int slot : dictionary.LetterIndex) {
        EXPECT_EQ(slot, 0);
    }
}

} // namespace
