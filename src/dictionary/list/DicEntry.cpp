/*
 * Cuts from a word the letters it shares with the word before it, and puts them back when
 * decoding, which therefore needs the same previous word that encoding was given.
 */
#include "dictionary/list/DicEntry.h"

#include <algorithm>

namespace {

// The prefix count of word after previousWord: their common leading bytes, at most 15.
std::size_t SharedPrefix(std::string_view previousWord, std::string_view word) {
    // The cap at 15 keeps the count in the header's low four bits, clear of the flags.
    const std::size_t shorter = std::min({word.size(), previousWord.size(), MaxPrefixCount});
    std::size_t prefixCount = 0;
    while (prefixCount < shorter && word[prefixCount] == previousWord[prefixCount]) {
        ++prefixCount;
    }
    return prefixCount;
}

} // namespace

std::string EncodeEntry(std::string_view previousWord, std::string_view word, bool excluded,
                        bool flag5, bool flag4) {
    const std::size_t prefixCount = SharedPrefix(previousWord, word);
    // After "abbey", "abbot" shares 3 letters: without flags the entry is 0x83, then "ot".
    std::string entry(1, static_cast<char>(EntryAlwaysSet | (excluded ? EntryExcluded : 0) |
                                           (flag5 ? EntryFlag5 : 0) | (flag4 ? EntryFlag4 : 0) |
                                           prefixCount));
    entry.append(word.substr(prefixCount));
    return entry;
}

std::string DecodeEntry(std::string_view previousWord, std::string_view entry, bool& excluded,
                        bool& flag5, bool& flag4) {
    std::string word;
    DecodeEntryInto(previousWord, entry, word, excluded, flag5, flag4);
    return word;
}
