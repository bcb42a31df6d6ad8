#include "WordListText.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include "AsciiCase.h"
#include "DicEntry.h"
#include "LineReaders.h"
#include "PageReleaser.h"
#include "ShortWords.h"
#include "Simd.h"
#include "WordSort.h"

namespace {

bool IsLetter(unsigned char c) {
    return c >= 'a' && c <= 'z';
}

constexpr std::size_t TextChunkSize = 64;

// A bit for each of the 64 bytes at data, of which size are readable, that is a letter a to z;
// with Lower, A to Z among them are lowered in place first (and count as letters).
template <bool Lower>
std::uint64_t ChunkLetters(std::conditional_t<Lower, char*, const char*> data, std::size_t size) {
    char padded[TextChunkSize] = {};
    auto bytes = data;
    if (size < TextChunkSize) {
        std::memcpy(padded, data, size);
        bytes = padded;
    }
    std::uint64_t letters = 0;
#if WENDRAKE_USE_SSE2
    // A byte lies in the 26 values from first exactly when, moved so that first becomes -128,
    // it is below -102 as a signed byte.
    const __m128i toUpperA = _mm_set1_epi8(static_cast<char>(0x80 - 'A'));
    const __m128i toLowerA = _mm_set1_epi8(static_cast<char>(0x80 - 'a'));
    const __m128i pastZ = _mm_set1_epi8(static_cast<char>(0x80 + 26));
    const __m128i caseBit = _mm_set1_epi8(0x20);
    for (std::size_t part = 0; part < TextChunkSize; part += 16) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + part));
        if constexpr (Lower) {
            const __m128i upper = _mm_cmplt_epi8(_mm_add_epi8(chunk, toUpperA), pastZ);
            chunk = _mm_add_epi8(chunk, _mm_and_si128(upper, caseBit));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + part), chunk);
        }
        const __m128i letter = _mm_cmplt_epi8(_mm_add_epi8(chunk, toLowerA), pastZ);
        letters |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(letter)))
                   << part;
    }
#else
    for (std::size_t i = 0; i < TextChunkSize; ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if constexpr (Lower) {
            c = static_cast<unsigned char>(LowerAscii(static_cast<char>(c)));
            bytes[i] = static_cast<char>(c);
        }
        letters |= static_cast<std::uint64_t>(c >= 'a' && c <= 'z') << i;
    }
#endif
    if constexpr (Lower) {
        if (bytes == padded) {
            std::memcpy(data, padded, size);
        }
    }
    return letters;
}

// Lowers text in place and gives the number of its words.
std::size_t LowerAndCountWords(std::string& text) {
    char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t wordCount = 0;
    std::uint64_t carry = 0; // the byte before the chunk was a letter
    for (std::size_t start = 0; start < size; start += TextChunkSize) {
        const std::uint64_t letters = ChunkLetters<true>(data + start, size - start);
        wordCount += static_cast<std::size_t>(std::popcount(letters & ~((letters << 1) | carry)));
        carry = letters >> 63;
    }
    return wordCount;
}

// Calls take(start, end) for every word of the lowered text of size bytes at data, in text
// order. take may overwrite the separator at end.
template <typename TTake> void ForEachWord(const char* data, std::size_t size, TTake take) {
    bool inWord = false;
    std::size_t wordStart = 0;
    std::uint64_t carry = 0;
    for (std::size_t start = 0; start < size; start += TextChunkSize) {
        const std::uint64_t letters = ChunkLetters<false>(data + start, size - start);
        // A bit where a word starts or the byte after it.
        std::uint64_t edges = letters ^ ((letters << 1) | carry);
        carry = letters >> 63;
        while (edges != 0) {
            const std::size_t at = start + static_cast<std::size_t>(std::countr_zero(edges));
            if (inWord) {
                take(wordStart, at);
            } else {
                wordStart = at;
            }
            inWord = !inWord;
            edges &= edges - 1;
        }
    }
    if (inWord) {
        take(wordStart, size);
    }
}

// The prefix count of word after previous, zero-ended both: their common leading bytes, at most
// 15.
std::size_t SharedPrefix(const char* previous, const char* word) {
    std::size_t prefixCount = 0;
    while (prefixCount < MaxPrefixCount && word[prefixCount] != '\0' &&
           word[prefixCount] == previous[prefixCount]) {
        ++prefixCount;
    }
    return prefixCount;
}

// Progress between two releases of memory already read.
constexpr std::size_t ReleaseStep = std::size_t{1} << 20;
// Word starts are given back every so many words: a list of a few hundred thousand words would
// otherwise hold most of its starts to the end.
constexpr std::size_t ReleaseWordsStep = 1 << 14;
// Entries of fewer letters of their own are put together before they are added to the list.
constexpr std::size_t ShortEntry = 32;
// Texts of this size or more keep their short words in a TShortWords.
constexpr std::size_t ShortWordsFrom = std::size_t{1} << 20;

// The words of a load: the short ones in their table, the others by their starts in the text,
// zero-ended there.
template <typename TStart> struct TTextWords {
    explicit TTextWords(bool useShortWords) : Short(useShortWords) {}
    TShortWords Short;
    std::vector<TStart> Starts;
    TBucketStarts Buckets{}; // the number of words of each bucket, after the first slot
    bool Ascending = true;   // the words kept by their starts stand in order
    bool Repeated = false;   // a kept word equal to the one kept before
    std::size_t Kept = 0;    // the first of Starts that hold each word once
};

// Calls take(word, length, inText, index) for every word of a load in ascending order: the short
// words and the first Kept of the words at their starts, sorted, merged. For the latter inText is
// true and word points into the text; index is the number of them taken before.
template <typename TStart, typename TTake>
void ForEachInOrder(const char* data, const TTextWords<TStart>& words, TTake take) {
    char shortWord[MaxPrefixCount + 1] = {}; // as many as a word's head, which is copied from it
    std::size_t shortLength = 0;
    std::size_t place = 0;
    bool haveShort = words.Short.Used() && words.Short.Next(place, shortWord, shortLength);
    const TStart* const starts = words.Starts.data();
    const std::size_t count = words.Kept;
    std::size_t i = 0;
    while (haveShort || i < count) {
        if (haveShort && (i == count || ShortBelow(shortWord, data + starts[i]))) {
            take(static_cast<const char*>(shortWord), shortLength, false, i);
            haveShort = words.Short.Next(place, shortWord, shortLength);
        } else {
            const char* const word = data + starts[i];
            take(word, std::strlen(word), true, i);
            ++i;
        }
    }
}

// The words of the lowered text of size bytes at data, in text order, without the repeats of the
// last two: a word list holds a word and its forms side by side. Short words go to their table,
// the others are kept by their starts, and whether these already stand in order is seen on the
// way. REQUIRES: data[size] can be written.
template <typename TStart>
void CollectWords(char* data, std::size_t size, std::size_t wordCount, TTextWords<TStart>& words) {
    words.Starts.reserve(wordCount);
    const auto* const bytes = reinterpret_cast<const unsigned char*>(data);
    std::string_view last, beforeLast, lastKept;
    ForEachWord(
        data, size,
        [data, bytes, &words, &last, &beforeLast, &lastKept](std::size_t start, std::size_t end) {
            const std::string_view word(data + start, end - start);
            if (word == last || word == beforeLast) {
                return;
            }
            beforeLast = last;
            last = word;
            if (words.Short.Used() && word.size() <= TShortWords::Letters) {
                words.Short.Add(word.data(), word.size());
                return;
            }
            words.Ascending = words.Ascending && !(word < lastKept);
            words.Repeated = words.Repeated || word == lastKept;
            lastKept = word;
            data[end] = '\0';
            words.Starts.push_back(static_cast<TStart>(start));
            ++words.Buckets[BucketOf(bytes + start) + 1];
        });
}

// A repeat now follows the word it repeats and is dropped, whatever its length: a repeat longer
// than the prefix count's 15 letters would otherwise encode to letters and stand in the list
// twice. Words that stood in order without a repeat are all kept as they are.
template <typename TStart> void DropRepeats(const char* data, TTextWords<TStart>& words) {
    if (words.Ascending && !words.Repeated) {
        words.Kept = words.Starts.size();
        return;
    }
    std::size_t kept = 0;
    for (const TStart start : words.Starts) {
        const char* const word = data + start;
        const char* const previous = kept > 0 ? data + words.Starts[kept - 1] : "";
        // Words hold at least a letter and their zero: the first two bytes mostly tell.
        if (word[0] != previous[0] || word[1] != previous[1] || std::strcmp(word, previous) != 0) {
            words.Starts[kept++] = start;
        }
    }
    words.Kept = kept;
}

// The entries' bytes, so that the list is made at its size. An entry takes up to 15 letters of
// the word before it: the word in the text, or a copy of a short word.
template <typename TStart>
std::size_t CountListBytes(const char* data, const TTextWords<TStart>& words) {
    std::size_t listBytes = 0;
    char previousShort[MaxPrefixCount + 1] = {};
    const char* previous = previousShort;
    ForEachInOrder(data, words,
                   [&listBytes, &previousShort, &previous](const char* word, std::size_t length,
                                                           bool inText, std::size_t) {
                       listBytes += 2 + length - SharedPrefix(previous, word);
                       if (inText) {
                           previous = word;
                       } else {
                           std::memcpy(previousShort, word, length + 1);
                           previous = previousShort;
                       }
                   });
    return listBytes;
}

// Adds the entry of word, of length letters, that takes prefixCount of them from the word before.
// With textRead, the text of a long word is given back behind as its letters are added. Inlined
// in the loop over every word.
[[gnu::always_inline]] inline void AppendEntry(std::string& lines, const char* word,
                                               std::size_t length, std::size_t prefixCount,
                                               TPageReleaser* textRead) {
    const std::size_t own = length - prefixCount;
    if (own < ShortEntry) {
        // Most entries are put together here and added at once.
        char entry[ShortEntry + 2];
        entry[0] = static_cast<char>(EntryAlwaysSet | prefixCount);
        std::memcpy(entry + 1, word + prefixCount, own);
        entry[own + 1] = '\n';
        lines.append(entry, own + 2);
        return;
    }
    lines.push_back(static_cast<char>(EntryAlwaysSet | prefixCount));
    for (std::size_t at = prefixCount; at < length; at += ReleaseStep) {
        const std::size_t part = std::min(ReleaseStep, length - at);
        lines.append(word + at, part);
        if (textRead != nullptr) {
            textRead->ReleaseBelow(word + at + part);
        }
    }
    lines.push_back('\n');
}

// The entries, one a line. What has been read is given back on the way: the word starts behind,
// and in a text whose words stood in order, the text behind, even within one word; so the up to
// 15 letters that an entry takes from the word before are kept apart.
template <typename TStart>
std::string WriteEntries(const char* data, const TTextWords<TStart>& words, std::size_t listBytes) {
    std::string lines;
    lines.reserve(listBytes);
    TPageReleaser wordsRead(words.Starts.data());
    TPageReleaser textRead(data);
    char previousHead[MaxPrefixCount + 1] = {};
    std::size_t nextRelease = 0;
    const bool ascending = words.Ascending;
    ForEachInOrder(data, words,
                   [&](const char* word, std::size_t length, bool inText, std::size_t index) {
                       const std::size_t prefixCount = SharedPrefix(previousHead, word);
                       // The head is kept before the letters are added: a long word's text is given
                       // back as they are.
                       const std::size_t headLength = std::min(length, MaxPrefixCount);
                       std::memcpy(previousHead, word, headLength);
                       previousHead[headLength] = '\0';
                       AppendEntry(lines, word, length, prefixCount,
                                   ascending && inText ? &textRead : nullptr);
                       if (index >= nextRelease) {
                           wordsRead.ReleaseBelow(words.Starts.data() + index);
                           if (ascending && inText) {
                               textRead.ReleaseBelow(word);
                           }
                           nextRelease = index + ReleaseWordsStep;
                       }
                   });
    return lines;
}

template <typename TStart> void LoadWords(std::string text, TStringList& list) {
    const std::size_t wordCount = LowerAndCountWords(text);
    const std::size_t size = text.size();
    // Each word is ended by a zero written over the separator after it; a word at the end of the
    // text by one byte more, within the room that a file's bytes are read with.
    text.push_back('\0');
    char* const data = text.data();
    TTextWords<TStart> words(size >= ShortWordsFrom);
    CollectWords(data, size, wordCount, words);
    if (!words.Ascending) {
        SortWordStarts(reinterpret_cast<const unsigned char*>(data), words.Starts.data(),
                       words.Buckets);
    }
    DropRepeats(data, words);
    const std::size_t listBytes = CountListBytes(data, words);
    if (listBytes >= std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("The word list is too large");
    }
    list.LoadFromOwnedBytes(WriteEntries(data, words, listBytes));
}

} // namespace

void ExtractTextWords(std::string& text, std::vector<std::string_view>& words,
                      bool dropRecentRepeats) {
    words.reserve(words.size() + LowerAndCountWords(text));
    std::string_view last, beforeLast;
    ForEachWord(text.data(), text.size(), [&](std::size_t start, std::size_t end) {
        const std::string_view word(text.data() + start, end - start);
        if (dropRecentRepeats && (word == last || word == beforeLast)) {
            return;
        }
        words.push_back(word);
        beforeLast = last;
        last = word;
    });
}

void ExtractNextWord(std::string_view line, int& position, std::string_view& word) {
    word = {};
    if (line.empty() || position <= 0) {
        return;
    }
    // The line is read as if it ended with ",": a run always ends at a separator, and past the
    // last letter there is no further word.
    std::size_t i = static_cast<std::size_t>(position) - 1;
    while (i < line.size() && !IsLetter(static_cast<unsigned char>(line[i]))) {
        ++i;
    }
    if (i >= line.size()) {
        position = 0;
        return;
    }
    const std::size_t start = i;
    while (i < line.size() && IsLetter(static_cast<unsigned char>(line[i]))) {
        ++i;
    }
    word = line.substr(start, i - start);
    position = static_cast<int>(i) + 2;
}

void LoadWordListText(std::string bytes, TStringList& list) {
    const bool fits = bytes.size() < std::numeric_limits<std::uint32_t>::max();
    LoadWordListText(std::move(bytes), list, fits ? TWordStarts::Fitting : TWordStarts::Wide);
}

void LoadWordListText(std::string bytes, TStringList& list, TWordStarts starts) {
    std::string text = ReadableText(std::move(bytes));
    if (starts == TWordStarts::Fitting && text.size() < std::numeric_limits<std::uint32_t>::max()) {
        LoadWords<std::uint32_t>(std::move(text), list);
    } else {
        LoadWords<std::uint64_t>(std::move(text), list);
    }
}
