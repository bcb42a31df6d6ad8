// How often people use each word of the bundled English list, as the phone finder's cost of a
// word: 0 for the words said most, up to MaxListedCost for the rarest listed ones, and
// UnlistedCost for every word outside the list. The table is compiled in (CommonWordsTable.inc,
// made from data/english.txt), so it serves any dictionary and needs no file: the costs of the
// spoken-English counts of SUBTLEX-US for the words said there, and of SCOWL's size levels for
// the others (data/README.md).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr int MaxListedCost = 11;
inline constexpr int UnlistedCost = 12;

// What the table says of one word: its cost, and whether it leads to a word after it (an
// article, a possessive, a preposition or a conjunction, data/leading-en.txt), so that a
// rendering ending on it reads as cut off.
struct TCommonWord {
    int Cost = UnlistedCost;
    bool Leads = false;
};

// Finds the costs of words, quickest when they are asked in ascending byte order, as a
// dictionary's list holds them; any order gives the same answers. Each finder keeps its own
// place in the table, so threads each take their own.
class TCommonWords {
public:
    // The entry of word (lower-case a to z): UnlistedCost and not leading when the table
    // lacks it.
    TCommonWord Find(std::string_view word);
    // The cost of word, as Find gives it.
    int CostOf(std::string_view word) { return Find(word).Cost; }

private:
    // A place in the table: a chunk and the start of an entry in it, where Previous, the word
    // asked last, would stand.
    std::size_t Chunk = 0;
    std::size_t At = 0;
    bool Asked = false;
    std::string Previous;
};
