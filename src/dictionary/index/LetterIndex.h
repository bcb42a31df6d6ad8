// Indexing a word list in one reading of its entries: where the entries of each initial letter
// start (the letter index), its longest word, whether its words ascend, and its restart index. A
// large list is read in runs at once, each split from the next at an entry of prefix count 0;
// every number of runs gives the same index.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dictionary/index/RestartIndex.h"
#include "dictionary/list/StringList.h"

inline constexpr int LetterIndexSlots = 27; // a to z, then the end slot

struct TListIndex {
    // The position of the first entry of each letter a to z, then the count. An entry whose word
    // has no first letter, or one outside a to z, leaves the current letter unchanged, so only
    // the 27 slots are ever written; a letter without entries starts where the next one does.
    std::int32_t LetterStarts[LetterIndexSlots] = {};
    std::int32_t MaxWordLength = 0;
    // True when every word is above the one before it, as the restart index needs.
    bool Ascending = true;
    TRestartIndex Restarts;
};

// The index of list, read in runs at once (0 lets the list's size and the processors decide).
TListIndex IndexWordList(const TStringList& list, std::size_t runs);
