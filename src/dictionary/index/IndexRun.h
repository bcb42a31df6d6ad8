// One reading of a run of a word list's entries, which indexing is made of: every word is decoded
// over the one before it, and the run notes the entries that start a letter, its longest word,
// whether its words ascend, and puts each restart word's kept letters where the restart index
// holds room for them. A run starts at an entry that decodes without those before it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictionary/index/RestartIndex.h"
#include "dictionary/list/DicEntry.h"

// What indexing learns from a run of entries whose first entry decodes without the ones before
// it: the start of the list, or an entry of prefix count 0.
struct TIndexRun {
    std::vector<std::pair<int, unsigned char>> LetterStarts; // entries that start a letter
    std::size_t MaxWordLength = 0;
    bool Ascending = true;
    // False when a restart word's kept letters differ in number from the room laid out for them,
    // as only an entry whose prefix count is beyond the length of the word before it makes.
    bool Fits = true;
    int FirstIndex = 0;
    int EndIndex = 0;                         // one past the run's last entry
    std::string Word = std::string(64, '\0'); // the last word, with room for sixteen bytes more
    std::size_t WordLength = 0;
    // Where the last word stands: in Word, or for a long entry of prefix count 0 its own letters
    // in the list, which need no copy.
    const char* WordAt = nullptr;
    std::string_view LastWord() const {
        return std::string_view(WordAt != nullptr ? WordAt : Word.data(), WordLength);
    }
};

// True for the start of an entry that decodes without the entries before it: not empty, and of
// prefix count 0. Runs of entries split there.
inline bool StartsRun(const char* at) {
    return *at != '\n' && (static_cast<unsigned char>(*at) & EntryPrefixMask) == 0;
}

// The first entry from the one at `from` on that StartsRun, or linesEnd. REQUIRES: `from` is the
// start of an entry, and linesEnd ends the list's lines.
const char* FindRunStart(const char* from, const char* linesEnd);

// Decodes entries from at, which is entry i, into run, up to the end of the list at linesEnd or
// to the first entry from stopAt on that StartsRun, copying every restart word to the place that
// layout holds for it (where the layout is usable).
void ReadIndexRun(const char* at, const char* stopAt, const char* linesEnd, int i, TIndexRun& run,
                  TRestartIndex& layout);
// Decodes every entry from at, the list's first, to linesEnd into run, adding the starts of the
// restart words to layout as the words come, as long as they stay usable.
void MeasureRestartWords(const char* at, const char* linesEnd, TIndexRun& run,
                         TRestartIndex& layout);
