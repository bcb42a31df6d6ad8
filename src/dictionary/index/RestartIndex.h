// The restart index of a word list: of the word of every GroupSize-th entry (a restart point) its
// kept letters, the ones its entry takes from the word before (at most 15) and the first
// RestartOwnLetters of its own, back to back and followed by eight bytes, with the start of each
// (one start more than the restart points). A search reads a word's other letters from its entry.
// The index describes a list only as its indexing left it (TDic knows when).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dictionary/list/OffsetTable.h"
#include "dictionary/list/StringList.h"

// A restart word is kept as its leading letters, which its entry takes from the word before (at
// most 15), and this many of the entry's own letters; the rest are read from the list when a
// search needs them, which only a query that begins with all the kept letters does.
inline constexpr std::size_t RestartOwnLetters = 2;
// The bytes after the kept letters, so that eight can be read from every start.
inline constexpr std::size_t RestartWordsPadding = 8;

// Of a restart point's word, the letters after the keptCount that the restart index keeps, where
// it keeps only some: the rest of its entry's own letters.
std::string_view RestOfRestartWord(std::string_view entry, std::size_t keptCount);

struct TRestartIndex {
    TOffsetTable Starts; // one more than the restart points
    std::string Words;   // the kept letters, then RestartWordsPadding bytes
    // False once the words would pass 32-bit starts: the index cannot be used.
    bool Usable = true;
    // True when the whole words are kept, as for a list whose restart entries take fewer
    // letters from the word before than their prefix counts say.
    bool Whole = false;

    // The kept letters of restart point k. REQUIRES: k + 1 < Starts.Size().
    std::string_view KeptLetters(std::size_t k) const;
    // The letters of restart point k's word after the keptCount kept, read from list.
    std::string_view RestOf(const TStringList& list, std::size_t k, std::size_t keptCount) const;
    // The word of restart point k: its kept letters, then the rest of its entry's.
    std::string Word(const TStringList& list, std::size_t k) const;
    // The first restart point in [low, high) whose word is not below query.
    std::int32_t FirstNotBelow(const TStringList& list, std::string_view query, std::int32_t low,
                               std::int32_t high) const;
    // Heap bytes held.
    std::size_t MemoryUsed() const { return Words.capacity() + Starts.MemoryUsed(); }
    // Gives back the words and leaves the one start 0 of a list without restart points.
    void ClearWords();
};

// Makes room in layout for the restart words' kept letters as the entries of list claim them to
// be: the prefix count of each GroupSize-th entry and up to RestartOwnLetters of its own, which
// is their number wherever the prefix count does not pass the length of the word before it.
// Counted in parts (up to parts threads). Clears layout.Usable when the words would pass 32-bit
// starts.
void LayOutRestartWords(const TStringList& list, std::size_t parts, TRestartIndex& layout);
