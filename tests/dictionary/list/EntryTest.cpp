// The entry format: how an entry is encoded from a word and the word before it, and decoded back;
// a new dictionary's empty state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DictionaryEntries.h"
#include "dictionary/UDict.h"

namespace {

// One row of the table: Entry is a first byte followed by the letters of Word that Previous does
// not share. The byte is 0x80, plus 0x40 when Excluded, plus 0x30 when Flag5 and Flag4 are both
// set, plus the shared prefix length, which stops at 15. So "about" after "able" shares "ab" and
// gives 0x82 "out", or 0xC2 "out" when excluded.
struct TEncodeCase {
    std::string Previous, Word;
    bool Excluded, Flag5, Flag4;
    std::string Entry;
};

// Both directions are compared with the same written-out bytes, so an error that encoding and
// decoding share cannot cancel itself out.
TEST(EntryTest, EncodeAndDecodeRoundTrip) {
    const std::vector<TEncodeCase> cases = {
        {"", "able", false, false, false, EntryBytes({0x80}, "able")},
        {"able", "about", false, false, false, EntryBytes({0x82}, "out")},
        {"about", "about", false, false, false, EntryBytes({0x85}, "")},
        {"counterrevolutionary", "counterrevolutionaries", false, false, false,
         EntryBytes({0x8F}, "onaries")},
        {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst", false, false, false,
         EntryBytes({0x8F}, "pqrst")},
        {"able", "about", true, false, false, EntryBytes({0xC2}, "out")},
        {"able", "about", false, true, true, EntryBytes({0xB2}, "out")},
        {"cart", "cat", false, false, false, EntryBytes({0x82}, "t")},
        {"zebra", "apple", false, false, false, EntryBytes({0x80}, "apple")},
    };
    for (const TEncodeCase& c : cases) {
        SCOPED_TRACE(c.Previous + " -> " + c.Word);
        EXPECT_EQ(EncodeEntry(c.Previous, c.Word, c.Excluded, c.Flag5, c.Flag4), c.Entry);
        // Each flag starts as the opposite of what is expected, so a decode that leaves one unset
        // fails below.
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
    EXPECT_EQ(DecodeEntry("ab", EntryBytes({0x85}, "x"), excluded, flag5, flag4), "abx");
    EXPECT_EQ(DecodeEntry("", EntryBytes({0x80}, ""), excluded, flag5, flag4), "");
    // The first byte reads as unsigned: 0xFF is 255, not -1, even where char is signed.
    EXPECT_EQ(FirstByteValue(EntryBytes({0xFF}, "")), 255);
    EXPECT_EQ(FirstByteValue("a"), 97);
}

TEST(EntryTest, NewDictionaryStartsEmptyAndStale) {
    TDic dictionary("/nonexistent/");
    EXPECT_EQ(dictionary.WordList.Count(), 0);
    // Position 0 would be a valid place in a list, so -1 marks that no scan is under way.
    EXPECT_EQ(dictionary.ScanPosition, -1);
    EXPECT_TRUE(dictionary.IndexStale);
    EXPECT_EQ(dictionary.MaxWordLength, 0);
    EXPECT_EQ(dictionary.ExeFolder, "/nonexistent/");
    EXPECT_EQ(dictionary.LargeDictionaryFile, "");
    for (int slot : dictionary.LetterIndex) {
        EXPECT_EQ(slot, 0);
    }
}

} // namespace
