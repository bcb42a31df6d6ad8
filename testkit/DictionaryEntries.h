// A dictionary's list written from words and read back as words: the fillers that build a
// small indexed list without a file, and the listings of its entries as they stand (header bytes
// and all), as words, and as words with their three flags. Words are bytes; nothing is checked.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "dictionary/UDict.h"
#include "dictionary/list/DicEntry.h"
#include "dictionary/list/StringList.h"

// A word of a list with its three flags, as written into an entry and decoded from one.
struct TListedWord {
    std::string Word;
    bool Excluded = false;
    bool Flag5 = false;
    bool Flag4 = false;

    bool operator==(const TListedWord&) const = default;
};

// An entry spelled out byte by byte: its header bytes, then its letters, as a list holds it.
inline std::string EntryBytes(std::initializer_list<int> header, const std::string& letters) {
    std::string entry;
    for (int byte : header) {
        entry.push_back(static_cast<char>(byte));
    }
    return entry + letters;
}

// A dictionary whose list holds the entries of words in the order given (sorted or not, repeats
// kept), front-coded each after the one before, indexed.
inline void FillEntries(TDic& dictionary, const std::vector<TListedWord>& words) {
    dictionary.WordList.Clear();
    std::string previous;
    for (const TListedWord& word : words) {
        dictionary.WordList.Add(
            EncodeEntry(previous, word.Word, word.Excluded, word.Flag5, word.Flag4));
        previous = word.Word;
    }
    dictionary.RebuildLetterIndex();
}

// A dictionary whose list holds words (sorted, unique, flags clear unless marked excluded with a
// leading '!'), indexed.
inline void FillDictionary(TDic& dictionary, const std::vector<std::string>& words) {
    std::vector<TListedWord> listed;
    for (const std::string& word : words) {
        const bool excluded = !word.empty() && word[0] == '!';
        listed.push_back({excluded ? word.substr(1) : word, excluded});
    }
    FillEntries(dictionary, listed);
}

// The entries that store words one after another, front-coded, their flags clear.
inline std::vector<std::string> EncodedEntries(const std::vector<std::string>& words) {
    std::vector<std::string> entries;
    std::string previous;
    for (const std::string& word : words) {
        entries.push_back(EncodeEntry(previous, word, false, false, false));
        previous = word;
    }
    return entries;
}

// The entries of a list as they stand, header bytes and all.
inline std::vector<std::string> EntriesOf(const TStringList& list) {
    std::vector<std::string> entries;
    for (int i = 0; i < list.Count(); ++i) {
        entries.emplace_back(list.Get(i));
    }
    return entries;
}

// The words of the dictionary's list with their flags, decoded in order.
inline std::vector<TListedWord> ListedWordsOf(const TDic& dictionary) {
    std::vector<TListedWord> words;
    std::string previous;
    for (int i = 0; i < dictionary.WordList.Count(); ++i) {
        TListedWord word;
        word.Word = DecodeEntry(previous, dictionary.WordList.Get(i), word.Excluded, word.Flag5,
                                word.Flag4);
        previous = word.Word;
        words.push_back(word);
    }
    return words;
}

// The words of the dictionary's list, decoded in order.
inline std::vector<std::string> WordsOf(const TDic& dictionary) {
    std::vector<std::string> words;
    for (const TListedWord& word : ListedWordsOf(dictionary)) {
        words.push_back(word.Word);
    }
    return words;
}
