// The letter index and the restart index derived from a list of entries, in one run or in many,
// checked against an entry-by-entry reading of well-formed, damaged and unusual lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "DictionaryEntries.h"
#include "dictionary/UDict.h"

namespace {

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
        slots.push_back(c - '0');
    }
    return slots;
}

TEST(LetterIndexTest, RebuildLetterIndex) {
    const std::vector<TIndexCase> cases = {
        {"empty", {}, std::string(27, '0'), 0},
        {"only b", {EntryBytes({0x80}, "b")}, "00" + std::string(25, '1'), 1},
        {"cab cat dog dot yak",
         {EntryBytes({0x80}, "cab"), EntryBytes({0x82}, "t"), EntryBytes({0x80}, "dog"),
          EntryBytes({0x82}, "t"), EntryBytes({0x80}, "yak")},
         "0002" + std::string(21, '4') + "55",
         3},
        {"a and z words",
         {EntryBytes({0x80}, "ant"), EntryBytes({0x81}, "pe"), EntryBytes({0x80}, "zoo")},
         "0" + std::string(25, '2') + "3",
         3},
        {"long word after itself counts in full",
         {EntryBytes({0x80}, "abcdefghijklmnopqrst"), EntryBytes({0x8F}, "pqrst")},
         "0" + std::string(26, '2'),
         20},
        {"out of order fills nothing backwards",
         {EntryBytes({0x80}, "cat"), EntryBytes({0x80}, "bat"), EntryBytes({0x80}, "dog")},
         "0022" + std::string(23, '3'),
         3},
        // Damaged entries: no first letter, or one outside a to z, keep the current letter.
        {"damaged first letters",
         {EntryBytes({0x80}, "bee"), EntryBytes({0x80}, ""), EntryBytes({0x80}, "Zed"),
          EntryBytes({0x80}, "{x"), EntryBytes({0x80}, "\xff"), EntryBytes({0x80}, "cow")},
         "005" + std::string(24, '6'),
         3},
    };
    for (const TIndexCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDic dictionary("/nonexistent/");
        for (const std::string& entry : c.Entries) {
            dictionary.WordList.Add(entry);
        }
        ASSERT_TRUE(dictionary.IndexStale);
        dictionary.RebuildLetterIndex();
        EXPECT_FALSE(dictionary.IndexStale);
        EXPECT_EQ(
            std::vector<int>(std::begin(dictionary.LetterIndex), std::end(dictionary.LetterIndex)),
            SlotsOf(c.Slots));
        EXPECT_EQ(dictionary.MaxWordLength, c.MaxWordLength);
    }
}

// Queries may start at restart points only over words in ascending order. Each list is also read
// followed by a long last word, which leaves the order as it was, so that every entry before it
// has many bytes after it and is read the quick way.
TEST(LetterIndexTest, RestartIndexOnlyOverAscendingWords) {
    const std::string sixteen = "abcdefghijklmnop";
    struct TOrderCase {
        const char* Name;
        std::vector<std::string> Entries;
        bool Ascending;
    } cases[] = {
        {"empty list", {}, true},
        {"ascending with a repeat",
         {EntryBytes({0x80}, "ab"), EntryBytes({0x82}, ""), EntryBytes({0x81}, "c"),
          EntryBytes({0x82}, "t")},
         true},
        {"a word after its own prefix", {EntryBytes({0x80}, "car"), EntryBytes({0x83}, "t")}, true},
        {"a letter below", {EntryBytes({0x80}, "cot"), EntryBytes({0x81}, "at")}, false},
        {"a prefix of the word before",
         {EntryBytes({0x80}, "cart"), EntryBytes({0x83}, "")},
         false},
        {"a prefix of a word that goes on with a low byte",
         {EntryBytes({0x80}, "a\x01"), EntryBytes({0x81}, "")},
         false},
        {"an empty entry", {EntryBytes({0x80}, "a"), "", EntryBytes({0x80}, "b")}, false},
        // Beyond the fifteen letters a prefix count holds, the own letters repeat the old ones.
        {"past the prefix cap, above",
         {EntryBytes({0x80}, sixteen + "b"), EntryBytes({0x8F}, "pc")},
         true},
        {"past the prefix cap, below",
         {EntryBytes({0x80}, sixteen + "b"), EntryBytes({0x8F}, "pa")},
         false},
        {"past the prefix cap, shorter",
         {EntryBytes({0x80}, sixteen + "b"), EntryBytes({0x8F}, "p")},
         false},
    };
    for (const TOrderCase& c : cases) {
        for (bool longLast : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (longLast ? ", then a long word" : ""));
            TDic dictionary("/nonexistent/");
            for (const std::string& entry : c.Entries) {
                dictionary.WordList.Add(entry);
            }
            if (longLast) {
                dictionary.WordList.Add(EntryBytes({0x80}, std::string(20, 'z')));
            }
            dictionary.RebuildLetterIndex();
            EXPECT_EQ(dictionary.HasRestartIndex(), c.Ascending);
            // A change of the list leaves the index behind until it is built again.
            dictionary.WordList.Add(EntryBytes({0x80}, std::string(21, 'z')));
            EXPECT_FALSE(dictionary.HasRestartIndex());
        }
    }
}

// The index of a list read entry by entry, the obvious way: an entry of prefix count 0 that starts
// with a letter moves to that letter, every slot from the last one filled up to the current
// letter takes the entry's position, and a word's length is its prefix count and letters.
void ReferenceIndex(const std::vector<std::string>& entries, std::vector<int>& slots,
                    int& maxWordLength) {
    slots.assign(27, -1);
    maxWordLength = 0;
    int lastFilled = 'a' - 1;
    int current = 'a';
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& entry = entries[i];
        if (entry.empty()) {
            continue;
        }
        int prefixCount = static_cast<unsigned char>(entry[0]) & 0x0F;
        maxWordLength = std::max(maxWordLength, static_cast<int>(entry.size()) - 1 + prefixCount);
        if (prefixCount == 0 && entry.size() > 1 && entry[1] >= 'a' && entry[1] <= 'z') {
            current = entry[1];
        }
        if (current != lastFilled) {
            for (int letter = lastFilled + 1; letter <= current; ++letter) {
                slots[static_cast<std::size_t>(letter - 'a')] = static_cast<int>(i);
            }
            lastFilled = current;
        }
    }
    for (int letter = lastFilled + 1; letter <= 'z' + 1; ++letter) {
        slots[static_cast<std::size_t>(letter - 'a')] = static_cast<int>(entries.size());
    }
}

// Whether the dictionary's letter index and longest word are those of the entry-by-entry reading.
::testing::AssertionResult IndexAsRead(const TDic& dictionary,
                                       const std::vector<std::string>& entries) {
    std::vector<int> slots;
    int maxWordLength = 0;
    ReferenceIndex(entries, slots, maxWordLength);
    const std::vector<int> index(std::begin(dictionary.LetterIndex),
                                 std::end(dictionary.LetterIndex));
    if (index != slots) {
        return ::testing::AssertionFailure() << "letter index " << ::testing::PrintToString(index)
                                             << ", read " << ::testing::PrintToString(slots);
    }
    if (dictionary.MaxWordLength != maxWordLength) {
        return ::testing::AssertionFailure()
               << "longest word " << dictionary.MaxWordLength << ", read " << maxWordLength;
    }
    return ::testing::AssertionSuccess();
}

// Whether two dictionaries over the same entries hold the same letter index, longest word and
// restart index, word for word.
::testing::AssertionResult SameIndex(const TDic& a, const TDic& b) {
    if (!std::equal(std::begin(a.LetterIndex), std::end(a.LetterIndex),
                    std::begin(b.LetterIndex))) {
        return ::testing::AssertionFailure() << "the letter indexes differ";
    }
    if (a.MaxWordLength != b.MaxWordLength || a.HasRestartIndex() != b.HasRestartIndex()) {
        return ::testing::AssertionFailure()
               << "longest word " << a.MaxWordLength << " and " << b.MaxWordLength
               << ", restart index " << a.HasRestartIndex() << " and " << b.HasRestartIndex();
    }
    if (!a.HasRestartIndex()) {
        return ::testing::AssertionSuccess();
    }
    const TOffsetTable& starts = a.RestartWordStarts();
    if (starts.Size() != b.RestartWordStarts().Size()) {
        return ::testing::AssertionFailure()
               << "restart points " << starts.Size() << " and " << b.RestartWordStarts().Size();
    }
    for (std::size_t k = 0; k + 1 < starts.Size(); ++k) {
        auto word = [k](const TDic& d) {
            const TOffsetTable& at = d.RestartWordStarts();
            return d.RestartWordBytes().substr(at[k], at[k + 1] - at[k]);
        };
        if (word(a) != word(b)) {
            return ::testing::AssertionFailure()
                   << "restart word " << k << ": " << word(a) << " and " << word(b);
        }
    }
    return ::testing::AssertionSuccess();
}

// Random lists of any entries, long and short, well-formed or not, with the ends of entries
// falling everywhere relative to the end of the list.
TEST(LetterIndexTest, RebuildLetterIndexAgreesWithAnEntryByEntryReading) {
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        std::vector<std::string> entries;
        const int size = static_cast<int>(random() % (round % 4 == 0 ? 8 : 300));
        for (int i = 0; i < size; ++i) {
            if (random() % 50 == 0) {
                entries.emplace_back(); // only a program can add an empty entry
                continue;
            }
            int header = 0x80 | static_cast<int>(random() % 128);
            if (random() % 3 == 0) {
                header &= 0xF0; // a new first letter
            }
            const int lengths[] = {0, 1, 2, 3, 5, 7, 8, 9, 15, 16, 40, 70};
            std::string entry(1, static_cast<char>(header));
            for (int n = lengths[random() % 12]; n > 0; --n) {
                const char odd[] = {'A', 'Z', '{', '`', '\x7f', '\xff', '\0', '\r'};
                entry.push_back(random() % 12 == 0 ? odd[random() % 8]
                                                   : static_cast<char>('a' + random() % 26));
            }
            entries.push_back(entry);
        }
        TDic dictionary("/nonexistent/");
        for (const std::string& entry : entries) {
            dictionary.WordList.Add(entry);
        }
        dictionary.Settings.IndexRuns = 1;
        dictionary.RebuildLetterIndex();
        ASSERT_TRUE(IndexAsRead(dictionary, entries)) << "round " << round;
        TDic inRuns("/nonexistent/");
        for (const std::string& entry : entries) {
            inRuns.WordList.Add(entry);
        }
        inRuns.Settings.IndexRuns = 1 + round % 6;
        inRuns.RebuildLetterIndex();
        ASSERT_TRUE(SameIndex(inRuns, dictionary)) << "round " << round;
        // The restart index stands only over words in ascending order, repeats allowed.
        std::vector<std::string> words;
        bool excluded = false, flag5 = false, flag4 = false, hasEmptyEntry = false;
        for (const std::string& entry : entries) {
            hasEmptyEntry = hasEmptyEntry || entry.empty();
            if (!entry.empty()) {
                words.push_back(
                    DecodeEntry(words.empty() ? "" : words.back(), entry, excluded, flag5, flag4));
            }
        }
        ASSERT_EQ(dictionary.HasRestartIndex(),
                  !hasEmptyEntry && std::is_sorted(words.begin(), words.end()))
            << "round " << round;
    }
}

// A large list is read in runs at once, each from an entry of prefix count 0; any number of runs
// gives the index of one. Each list is built so that the order breaks, if at all, in one place:
// within a run, or exactly where two runs meet.
TEST(LetterIndexTest, LargeListsIndexInRunsAsInOne) {
    std::mt19937 random(13);
    auto words = [&random](char from, char to, int count) {
        std::vector<std::string> list;
        for (int i = 0; i < count; ++i) {
            std::string word(1, static_cast<char>(from + random() % (to - from + 1)));
            for (int n = 1 + static_cast<int>(random() % 12); n > 0; --n) {
                word.push_back(static_cast<char>('a' + random() % 26));
            }
            list.push_back(word);
        }
        std::sort(list.begin(), list.end());
        return list;
    };
    struct TLargeCase {
        const char* Name;
        std::vector<std::string> Words;
        bool Ascending;
    };
    std::vector<std::string> sorted = words('a', 'z', 120000);
    // Two different neighbours swapped: short words repeat often in a list this long.
    auto swapNear = [](std::vector<std::string> list, std::size_t at) {
        while (list[at] == list[at + 1]) {
            ++at;
        }
        std::swap(list[at], list[at + 1]);
        return list;
    };
    std::vector<std::string> swappedEarly = swapNear(sorted, 1000);
    std::vector<std::string> swappedLate = swapNear(sorted, 110000);
    // The second half holds the earlier letters: each half is in order, the two are not.
    std::vector<std::string> halvesSwapped = words('m', 'z', 60000);
    for (const std::string& word : words('a', 'l', 60000)) {
        halvesSwapped.push_back(word);
    }
    const std::vector<TLargeCase> cases = {
        {"sorted", sorted, true},
        {"two words swapped in the first run", swappedEarly, false},
        {"two words swapped in the last run", swappedLate, false},
        {"runs out of order where they meet", halvesSwapped, false},
        {"one letter only, so one run has every word", words('q', 'q', 30000), true},
    };
    for (const TLargeCase& c : cases) {
        TDic single("/nonexistent/");
        const std::vector<std::string> entries = EncodedEntries(c.Words);
        for (const std::string& entry : entries) {
            single.WordList.Add(entry);
        }
        single.Settings.IndexRuns = 1;
        single.RebuildLetterIndex();
        for (std::size_t runs : {0, 2, 5, 16}) {
            SCOPED_TRACE(std::string(c.Name) + ", runs " + std::to_string(runs));
            TDic dictionary("/nonexistent/");
            for (const std::string& entry : entries) {
                dictionary.WordList.Add(entry);
            }
            dictionary.Settings.IndexRuns = runs;
            dictionary.RebuildLetterIndex();
            EXPECT_TRUE(IndexAsRead(dictionary, entries));
            EXPECT_TRUE(SameIndex(dictionary, single));
            ASSERT_EQ(dictionary.HasRestartIndex(), c.Ascending);
            // Every word is found from its restart point, on both sides of every split.
            for (std::size_t i = 0; c.Ascending && i < c.Words.size(); i += 97) {
                bool excluded, flag5, flag4;
                ASSERT_TRUE(dictionary.ContainsWord(c.Words[i], excluded, flag5, flag4))
                    << c.Words[i];
            }
        }
    }
}

// Lists whose restart words are not what their entries claim, or too long for the compact
// starts, and damaged lists whose entries of prefix count 0 hold no letter: read in runs, they
// give the index of one run.
TEST(LetterIndexTest, UnusualListsIndexInRunsAsInOne) {
    std::vector<std::string> words;
    for (int i = 0; i < 3000; ++i) {
        std::string word = "w";
        for (int n = i; n > 0; n /= 7) {
            word.push_back(static_cast<char>('a' + n % 7));
        }
        words.push_back(word);
    }
    std::sort(words.begin(), words.end());
    std::vector<std::string> plain = EncodedEntries(words);
    // Every restart entry claims fifteen letters of a shorter word before it, which starts
    // anew: the words ascend, each restart word shorter than its entry claims.
    std::vector<std::string> overClaimed;
    for (int i = 0; i < 3000; ++i) {
        const int k = (i + 1) / 16;
        const std::string start = {static_cast<char>('a' + k / 676 % 26),
                                   static_cast<char>('a' + k / 26 % 26),
                                   static_cast<char>('a' + k % 26)};
        overClaimed.push_back(i == 0 || i % 16 == 15 ? EntryBytes({0x80}, start)
                                                     : EntryBytes({0x8F}, "z"));
    }
    // Restart words of 70,000 letters: 64 of them pass what 16-bit distances hold.
    std::vector<std::string> longWords;
    for (int i = 0; i < 1100; ++i) {
        longWords.push_back(std::string(1, static_cast<char>('a' + i / 50)) +
                            std::string(70000, 'k') + std::to_string(1000 + i));
    }
    // Entries of prefix count 0 without a letter: a header alone, a digit, a capital.
    std::vector<std::string> damaged = plain;
    for (std::size_t i = 5; i < damaged.size(); i += 211) {
        damaged[i] =
            i % 3 == 0 ? EntryBytes({0x80}, "") : EntryBytes({0x80}, i % 2 ? "7up" : "Zed");
    }
    const struct {
        const char* Name;
        std::vector<std::string> Entries;
        bool Ascending;
    } cases[] = {
        {"well-formed", plain, true},
        {"restart entries claiming too much", overClaimed, true},
        {"very long restart words", EncodedEntries(longWords), true},
        {"letterless entries of prefix count 0", damaged, false},
    };
    for (const auto& c : cases) {
        TDic single("/nonexistent/");
        for (const std::string& entry : c.Entries) {
            single.WordList.Add(entry);
        }
        single.Settings.IndexRuns = 1;
        single.RebuildLetterIndex();
        ASSERT_TRUE(IndexAsRead(single, c.Entries)) << c.Name;
        ASSERT_EQ(single.HasRestartIndex(), c.Ascending) << c.Name;
        for (std::size_t runs : {2, 3, 7, 40}) {
            SCOPED_TRACE(std::string(c.Name) + ", runs " + std::to_string(runs));
            TDic dictionary("/nonexistent/");
            for (const std::string& entry : c.Entries) {
                dictionary.WordList.Add(entry);
            }
            dictionary.Settings.IndexRuns = runs;
            dictionary.RebuildLetterIndex();
            EXPECT_TRUE(SameIndex(dictionary, single));
        }
        // The restart words are the words, whatever their entries claimed.
        std::string word;
        bool excluded = false, flag5 = false, flag4 = false;
        for (std::size_t i = 0; single.HasRestartIndex() && i < c.Entries.size(); ++i) {
            word = DecodeEntry(word, c.Entries[i], excluded, flag5, flag4);
            if (i % TStringList::GroupSize == 0) {
                ASSERT_EQ(single.RestartWord(i / TStringList::GroupSize), word)
                    << c.Name << ", entry " << i;
            }
        }
    }
}

} // namespace
