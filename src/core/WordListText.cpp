#include "WordListText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <type_traits>

#include <sys/mman.h>
#include <unistd.h>

#include "AsciiCase.h"
#include "DicEntry.h"
#include "LineReaders.h"
#include "Parallel.h"
#include "Simd.h"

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

// Gives memory back to the system from the front of an array while the rest is still in use:
// the whole pages below each point passed, which the caller never reads again. The system fills
// them with zeros should they be touched after all.
class TPageReleaser {
public:
    explicit TPageReleaser(const void* start) : ReleasedTo(PageBelow(start) + PageSize()) {}
    void ReleaseBelow(const void* point) {
        const std::uintptr_t end = PageBelow(point);
        if (end > ReleasedTo) {
            ::madvise(reinterpret_cast<void*>(ReleasedTo), end - ReleasedTo, MADV_DONTNEED);
            ReleasedTo = end;
        }
    }

private:
    static std::uintptr_t PageSize() {
        static const std::uintptr_t size = [] {
            const long answer = ::sysconf(_SC_PAGESIZE);
            return answer > 0 ? static_cast<std::uintptr_t>(answer) : std::uintptr_t{4096};
        }();
        return size;
    }
    static std::uintptr_t PageBelow(const void* point) {
        return reinterpret_cast<std::uintptr_t>(point) & ~(PageSize() - 1);
    }
    // The page that holds the array's start may hold bytes before it, and is kept.
    std::uintptr_t ReleasedTo;
};

// The words of a load are the zero-ended runs at their starts in one text: a word's byte past its
// end is 0, below every letter, so that a shorter word sorts first.
template <typename TStart> int ByteAt(const unsigned char* text, TStart word, std::size_t depth) {
    return text[word + depth];
}

template <typename TStart>
bool Below(const unsigned char* text, TStart a, TStart b, std::size_t depth) {
    return std::strcmp(reinterpret_cast<const char*>(text + a + depth),
                       reinterpret_cast<const char*>(text + b + depth)) < 0;
}

// Sorts words that share their first depth bytes into ascending byte order: a three-way radix
// quicksort, which looks at each byte of a shared prefix once instead of at every comparison.
// Deep prefixes and unlucky pivots hand over to std::sort, so neither the stack nor the time
// can grow without bound.
template <typename TStart>
void SortWords(const unsigned char* text, TStart* words, std::size_t count, std::size_t depth,
               int budget) {
    while (count > 1) {
        if (count < 12) {
            for (std::size_t i = 1; i < count; ++i) {
                for (std::size_t j = i; j > 0 && Below(text, words[j], words[j - 1], depth); --j) {
                    std::swap(words[j], words[j - 1]);
                }
            }
            return;
        }
        if (depth > 64 || budget-- <= 0) {
            std::sort(words, words + count,
                      [text, depth](TStart a, TStart b) { return Below(text, a, b, depth); });
            return;
        }
        const int a = ByteAt(text, words[0], depth), b = ByteAt(text, words[count / 2], depth),
                  c = ByteAt(text, words[count - 1], depth);
        const int pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
        std::size_t less = 0, i = 0, greater = count;
        while (i < greater) {
            const int byte = ByteAt(text, words[i], depth);
            if (byte < pivot) {
                std::swap(words[less++], words[i++]);
            } else if (byte > pivot) {
                std::swap(words[i], words[--greater]);
            } else {
                ++i;
            }
        }
        SortWords(text, words, less, depth, budget);
        // Words that ended here are equal.
        if (pivot > 0) {
            SortWords(text, words + less, greater - less, depth + 1, budget);
        }
        words += greater;
        count -= greater;
    }
}

// Words are dealt by their first two bytes (a letter, then a letter or the end) into buckets in
// byte order, which sort on their own and so on several threads.
constexpr std::size_t Buckets = 26 * 27;

std::size_t BucketOf(const unsigned char* word) {
    return static_cast<std::size_t>(word[0] - 'a') * 27 +
           (word[1] == 0 ? 0 : static_cast<std::size_t>(word[1] - 'a') + 1);
}

using TBucketStarts = std::array<std::size_t, Buckets + 1>;

// Moves every word into its bucket, which starts at starts[bucket], in place.
template <typename TStart>
void DealIntoBuckets(const unsigned char* text, TStart* words, const TBucketStarts& starts) {
    TBucketStarts next = starts;
    for (std::size_t bucket = 0; bucket < Buckets; ++bucket) {
        while (next[bucket] < starts[bucket + 1]) {
            TStart word = words[next[bucket]];
            for (std::size_t home = BucketOf(text + word); home != bucket;
                 home = BucketOf(text + word)) {
                std::swap(word, words[next[home]++]);
            }
            words[next[bucket]++] = word;
        }
    }
}

// A list of this many words or more is sorted on several threads.
constexpr std::size_t SortOnThreadsFrom = 1 << 16;
// Past eight threads the largest buckets, a letter pair of the most common kind, decide the time.
constexpr unsigned MaxSortThreads = 8;

template <typename TStart>
void SortBuckets(const unsigned char* text, TStart* words, const TBucketStarts& starts) {
    // The largest buckets are taken first, so that the threads end at about the same time.
    std::array<std::uint16_t, Buckets> order;
    std::iota(order.begin(), order.end(), std::uint16_t{0});
    auto size = [&](std::size_t bucket) { return starts[bucket + 1] - starts[bucket]; };
    std::sort(order.begin(), order.end(),
              [&](std::uint16_t a, std::uint16_t b) { return size(a) > size(b); });
    const std::size_t threads =
        starts[Buckets] >= SortOnThreadsFrom ? std::min<std::size_t>(Workers(), MaxSortThreads) : 1;
    RunInParallel(Buckets, threads, [&](std::size_t i) {
        const std::size_t bucket = order[i];
        // A bucket of one-letter words holds one word, however often.
        if (bucket % 27 != 0) {
            SortWords(text, words + starts[bucket], size(bucket), 2, 64);
        }
    });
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

// The words of at most Letters letters of a load: a bit each, at the word's place in byte order
// among all such words, so that a text of short words, as prose is, holds no start for them.
class TShortWords {
public:
    static constexpr std::size_t Letters = 4;

    // The table's 58 KiB pay off only in a text of some size.
    explicit TShortWords(bool used) {
        if (used) {
            Bits.assign((Places + 63) / 64, 0);
        }
    }
    bool Used() const { return !Bits.empty(); }
    // REQUIRES: Used(), and word holds 1 to Letters letters a to z.
    void Add(const char* word, std::size_t length) {
        std::size_t place = length - 1;
        for (std::size_t i = 0; i < length; ++i) {
            place += static_cast<std::size_t>(word[i] - 'a') * Below[i];
        }
        Bits[place / 64] |= std::uint64_t{1} << (place % 64);
    }
    // The first word added at place from or after: true with the word, zero-ended, in word
    // (room for Letters + 1 bytes) and from moved past it.
    bool Next(std::size_t& from, char* word, std::size_t& length) const {
        std::size_t block = from / 64;
        if (block >= Bits.size()) {
            return false;
        }
        std::uint64_t bits = Bits[block] & (~std::uint64_t{0} << (from % 64));
        while (bits == 0) {
            if (++block == Bits.size()) {
                return false;
            }
            bits = Bits[block];
        }
        std::size_t place = block * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        from = place + 1;
        // Below the word so far stand the word itself (place 0) and its longer words.
        length = 0;
        for (std::size_t i = 0; i < Letters; ++i) {
            const std::size_t letter = place / Below[i];
            place -= letter * Below[i];
            word[length++] = static_cast<char>('a' + letter);
            if (place-- == 0) {
                break;
            }
        }
        word[length] = '\0';
        return true;
    }

private:
    // The words that begin with a given word of i + 1 letters, itself among them: 1 + 26 + ...
    static constexpr std::size_t Below[Letters] = {1 + 26 + 26 * 26 + 26 * 26 * 26,
                                                   1 + 26 + 26 * 26, 1 + 26, 1};
    static constexpr std::size_t Places = 26 * Below[0];
    std::vector<std::uint64_t> Bits;
};

// Texts of this size or more keep their short words in a TShortWords.
constexpr std::size_t ShortWordsFrom = std::size_t{1} << 20;

// True when the short word shortWord, zero-ended, is below word, which is longer: they part
// within the short word's letters or its end.
bool ShortBelow(const char* shortWord, const char* word) {
    std::size_t i = 0;
    while (shortWord[i] != '\0' && shortWord[i] == word[i]) {
        ++i;
    }
    return static_cast<unsigned char>(shortWord[i]) < static_cast<unsigned char>(word[i]);
}

// Calls take(word, length, inText, index) for every word of a load in ascending order: the short
// words and the words at words[0] to words[count - 1], sorted, merged. For the latter inText is
// true and word points into the text; index is the number of them taken before.
template <typename TStart, typename TTake>
void ForEachInOrder(const char* data, const TStart* words, std::size_t count,
                    const TShortWords& shortWords, TTake take) {
    char shortWord[MaxPrefixCount + 1] = {}; // as many as a word's head, which is copied from it
    std::size_t shortLength = 0;
    std::size_t place = 0;
    bool haveShort = shortWords.Used() && shortWords.Next(place, shortWord, shortLength);
    std::size_t i = 0;
    while (haveShort || i < count) {
        if (haveShort && (i == count || ShortBelow(shortWord, data + words[i]))) {
            take(static_cast<const char*>(shortWord), shortLength, false, i);
            haveShort = shortWords.Next(place, shortWord, shortLength);
        } else {
            const char* const word = data + words[i];
            take(word, std::strlen(word), true, i);
            ++i;
        }
    }
}

template <typename TStart> void LoadWords(std::string text, TStringList& list) {
    const std::size_t wordCount = LowerAndCountWords(text);
    const std::size_t size = text.size();
    // Each word is ended by a zero written over the separator after it; a word at the end of the
    // text by one byte more, within the room that a file's bytes are read with.
    text.push_back('\0');
    char* const data = text.data();
    const auto* const bytes = reinterpret_cast<const unsigned char*>(data);

    // The words in text order, without the repeats of the last two: a word list holds a word
    // and its forms side by side. Short words go to their table, the others are kept by their
    // starts, and whether these already stand in order is seen on the way.
    TShortWords shortWords(size >= ShortWordsFrom);
    std::vector<TStart> words;
    words.reserve(wordCount);
    TBucketStarts starts{};
    bool ascending = true;
    bool repeated = false; // a kept word equal to the one kept before
    std::string_view last, beforeLast, lastKept;
    ForEachWord(data, size, [&](std::size_t start, std::size_t end) {
        const std::string_view word(data + start, end - start);
        if (word == last || word == beforeLast) {
            return;
        }
        beforeLast = last;
        last = word;
        if (shortWords.Used() && word.size() <= TShortWords::Letters) {
            shortWords.Add(word.data(), word.size());
            return;
        }
        ascending = ascending && !(word < lastKept);
        repeated = repeated || word == lastKept;
        lastKept = word;
        data[end] = '\0';
        words.push_back(static_cast<TStart>(start));
        ++starts[BucketOf(bytes + start) + 1];
    });
    if (!ascending) {
        std::partial_sum(starts.begin(), starts.end(), starts.begin());
        DealIntoBuckets(bytes, words.data(), starts);
        SortBuckets(bytes, words.data(), starts);
    }

    // A repeat now follows the word it repeats and is dropped, whatever its length: a repeat
    // longer than the prefix count's 15 letters would otherwise encode to letters and stand in
    // the list twice. Words that stood in order without a repeat are all kept as they are.
    std::size_t kept = 0;
    if (ascending && !repeated) {
        kept = words.size();
    } else {
        for (const TStart start : words) {
            const char* const word = data + start;
            const char* const previous = kept > 0 ? data + words[kept - 1] : "";
            // Words hold at least a letter and their zero: the first two bytes mostly tell.
            if (word[0] != previous[0] || word[1] != previous[1] ||
                std::strcmp(word, previous) != 0) {
                words[kept++] = start;
            }
        }
    }
    // The entries' bytes are counted, so that the list is made at its size. An entry takes up to
    // 15 letters of the word before it: the word in the text, or a copy of a short word.
    std::size_t listBytes = 0;
    char previousShort[MaxPrefixCount + 1] = {};
    const char* previous = previousShort;
    ForEachInOrder(data, words.data(), kept, shortWords,
                   [&](const char* word, std::size_t length, bool inText, std::size_t) {
                       listBytes += 2 + length - SharedPrefix(previous, word);
                       if (inText) {
                           previous = word;
                       } else {
                           std::memcpy(previousShort, word, length + 1);
                           previous = previousShort;
                       }
                   });
    if (listBytes >= std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("The word list is too large");
    }

    // The entries, one a line. What has been read is given back on the way: the word starts
    // behind, and in a text whose words stood in order, the text behind, even within one word;
    // so the up to 15 letters that an entry takes from the word before are kept apart.
    std::string lines;
    lines.reserve(listBytes);
    TPageReleaser wordsRead(words.data());
    TPageReleaser textRead(data);
    char previousHead[MaxPrefixCount + 1] = {};
    std::size_t nextRelease = 0;
    ForEachInOrder(data, words.data(), kept, shortWords,
                   [&](const char* word, std::size_t length, bool inText, std::size_t index) {
                       const std::size_t prefixCount = SharedPrefix(previousHead, word);
                       // The head is kept before the letters are added: a long word's text is given
                       // back as they are.
                       const std::size_t headLength = std::min(length, MaxPrefixCount);
                       std::memcpy(previousHead, word, headLength);
                       previousHead[headLength] = '\0';
                       const std::size_t own = length - prefixCount;
                       if (own < ShortEntry) {
                           // Most entries are put together here and added at once.
                           char entry[ShortEntry + 2];
                           entry[0] = static_cast<char>(EntryAlwaysSet | prefixCount);
                           std::memcpy(entry + 1, word + prefixCount, own);
                           entry[own + 1] = '\n';
                           lines.append(entry, own + 2);
                       } else {
                           lines.push_back(static_cast<char>(EntryAlwaysSet | prefixCount));
                           for (std::size_t at = prefixCount; at < length; at += ReleaseStep) {
                               const std::size_t part = std::min(ReleaseStep, length - at);
                               lines.append(word + at, part);
                               if (ascending && inText) {
                                   textRead.ReleaseBelow(word + at + part);
                               }
                           }
                           lines.push_back('\n');
                       }
                       if (index >= nextRelease) {
                           wordsRead.ReleaseBelow(words.data() + index);
                           if (ascending && inText) {
                               textRead.ReleaseBelow(word);
                           }
                           nextRelease = index + ReleaseWordsStep;
                       }
                   });
    list.LoadFromOwnedBytes(std::move(lines));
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
