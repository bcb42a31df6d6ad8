#include "dictionary/text/WordListText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <type_traits>

#include "ShortWords.h"
#include "base/AsciiCase.h"
#include "base/Parallel.h"
#include "base/Simd.h"
#include "dictionary/list/DicEntry.h"
#include "dictionary/text/LineReaders.h"
#include "dictionary/text/WordSort.h"
#include "platform/PageReleaser.h"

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

// Calls take(start, end) for every word of the text of size bytes at data, in text order; with
// Lower, A to Z are lowered on the way, each before the word that holds it is taken, and without
// it the text is lowered already. take may overwrite the separator at end.
template <bool Lower, typename TTake>
void ForEachWord(std::conditional_t<Lower, char*, const char*> data, std::size_t size, TTake take) {
    bool inWord = false;
    std::size_t wordStart = 0;
    std::uint64_t carry = 0;
    for (std::size_t start = 0; start < size; start += TextChunkSize) {
        const std::uint64_t letters = ChunkLetters<Lower>(data + start, size - start);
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

// A text is read in a part of its own on a thread of its own for every so many bytes: each part
// keeps a table of its short words.
constexpr std::size_t PartBytes = std::size_t{1} << 20;
// Past this many parts the reads share the memory's bandwidth more than they gain.
constexpr std::size_t MaxParts = 16;
// A list of this many words or more is sorted and measured on several threads.
constexpr std::size_t WordsOnThreadsFrom = 1 << 16;
// Past eight threads the largest buckets, a letter pair of the most common kind, decide the time.
constexpr std::size_t MaxSortThreads = 8;
// The bytes that a bucket's words share: its first letter and its second byte.
constexpr std::size_t BucketBytes = 2;
// How many words ahead of the one taken a walk in order asks for the next word's letters, so
// that the reads of the words scattered over the text overlap.
constexpr std::size_t ReadAhead = 16;

bool IsLetterOrCapital(char c) {
    return IsLetter(static_cast<unsigned char>(LowerAscii(c)));
}

// A part of the text that one thread reads: the counts of its kept words in each bucket, then
// the place of its next word of each bucket among all the starts; its short words; and whether
// its kept words stand in order.
struct TTextPart {
    explicit TTextPart(bool useShortWords) : Short(useShortWords) {}
    std::size_t Begin = 0, End = 0; // the bytes read; the byte at End, if any, is a separator
                                    // that no part reads, where the part's last word may end
    std::array<std::size_t, WordBuckets> Counts{};
    TShortWords Short;
    bool Ascending = true;        // each kept word is at least the one kept before
    bool Repeated = false;        // a kept word equal to the one kept before
    std::string_view FirstKept{}; // empty when the part keeps no word
    std::string_view LastKept{};
};

// Cuts the text of size bytes at data into parts at separators, of about equal size.
std::vector<TTextPart> SplitText(const char* data, std::size_t size, bool useShortWords) {
    const std::size_t count =
        std::clamp<std::size_t>(size / PartBytes, 1, std::min(Workers(), MaxParts));
    std::vector<TTextPart> parts;
    parts.reserve(count);
    std::size_t begin = 0;
    for (std::size_t i = 1; i <= count; ++i) {
        std::size_t end = i == count ? size : std::max(begin, size / count * i);
        while (end < size && IsLetterOrCapital(data[end])) {
            ++end;
        }
        TTextPart& part = parts.emplace_back(useShortWords);
        part.Begin = begin;
        part.End = end;
        begin = std::min(size, end + 1);
    }
    return parts;
}

// Calls keep(start, end) for every word of part that a load keeps by its start, in text order,
// lowering the part on the way. The repeats of the last two words are left out, as a word list
// holds a word and its forms side by side; with the short-word table, short words go there.
template <typename TKeep> void ForEachKeptWord(char* data, TTextPart& part, TKeep keep) {
    std::string_view last, beforeLast;
    char* const begin = data + part.Begin;
    ForEachWord<true>(begin, part.End - part.Begin, [&](std::size_t from, std::size_t to) {
        const std::string_view word(begin + from, to - from);
        if (word == last || word == beforeLast) {
            return;
        }
        beforeLast = last;
        last = word;
        if (part.Short.Used() && word.size() <= TShortWords::Letters) {
            part.Short.Add(word.data(), word.size());
            return;
        }
        keep(part.Begin + from, part.Begin + to);
    });
}

// The words of a load: the short ones in their table, the others by their starts in the text,
// zero-ended there, dealt into buckets in byte order.
template <typename TStart> struct TTextWords {
    explicit TTextWords(bool useShortWords) : Short(useShortWords) {}
    TShortWords Short;
    std::unique_ptr<TStart[]> Starts;
    TBucketStarts Buckets{}; // where each bucket's words begin in Starts
    bool Ascending = true;   // the words kept by their starts stand in order
    bool Repeated = false;   // a kept word equal to the one kept before
    std::size_t Kept = 0;    // the first of Starts that hold each word once
};

// Moves every start into its bucket, which begins at buckets[bucket], in place.
template <typename TStart>
void DealIntoBuckets(const unsigned char* text, TStart* starts, const TBucketStarts& buckets) {
    TBucketStarts next = buckets;
    for (std::size_t bucket = 0; bucket < WordBuckets; ++bucket) {
        while (next[bucket] < buckets[bucket + 1]) {
            TStart start = starts[next[bucket]];
            for (std::size_t home = BucketOf(text + start); home != bucket;
                 home = BucketOf(text + start)) {
                std::swap(start, starts[next[home]++]);
            }
            starts[next[bucket]++] = start;
        }
    }
}

// Reads the text's parts once, each on a thread of its own: lowers them, counts their words in
// each bucket, adds their short words and puts down their starts in text order, each part in
// room of its own for as many words as it could hold (which takes memory only where written).
// Where the words stand in order, as the parts' starts then do, the parts' starts are moved
// together; otherwise they are dealt into their buckets: in place for a text of one part, else
// each part on its thread into its places among all the starts. REQUIRES: data[size] can be
// written.
template <typename TStart>
void CollectWords(char* data, std::size_t size, TTextWords<TStart>& words) {
    std::vector<TTextPart> parts = SplitText(data, size, words.Short.Used());
    const auto* const bytes = reinterpret_cast<const unsigned char*>(data);
    // A word takes a letter and the separator after it, save the part's last.
    std::vector<std::size_t> room(parts.size() + 1, 0);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        room[i + 1] = room[i] + (parts[i].End - parts[i].Begin) / 2 + 1;
    }
    std::unique_ptr<TStart[]> inTextOrder(new TStart[room.back()]);
    std::vector<std::size_t> found(parts.size(), 0);
    RunInParallel(parts.size(), [&](std::size_t i) {
        TTextPart& part = parts[i];
        TStart* const starts = inTextOrder.get() + room[i];
        std::size_t count = 0;
        ForEachKeptWord(data, part, [&](std::size_t start, std::size_t end) {
            const std::string_view word(data + start, end - start);
            if (part.FirstKept.empty()) {
                part.FirstKept = word;
            } else {
                part.Ascending = part.Ascending && !(word < part.LastKept);
                part.Repeated = part.Repeated || word == part.LastKept;
            }
            part.LastKept = word;
            data[end] = '\0'; // before the bucket, which reads the byte after a one-letter word
            ++part.Counts[BucketOf(bytes + start)];
            starts[count++] = static_cast<TStart>(start);
        });
        found[i] = count;
    });
    std::string_view lastKept;
    for (const TTextPart& part : parts) {
        words.Short.Merge(part.Short);
        words.Ascending = words.Ascending && part.Ascending;
        words.Repeated = words.Repeated || part.Repeated;
        if (!part.FirstKept.empty()) {
            words.Ascending = words.Ascending && !(part.FirstKept < lastKept);
            words.Repeated = words.Repeated || part.FirstKept == lastKept;
            lastKept = part.LastKept;
        }
    }
    std::size_t place = 0;
    for (std::size_t bucket = 0; bucket < WordBuckets; ++bucket) {
        words.Buckets[bucket] = place;
        for (TTextPart& part : parts) {
            const std::size_t count = part.Counts[bucket];
            part.Counts[bucket] = place;
            place += count;
        }
    }
    words.Buckets[WordBuckets] = place;
    words.Kept = place;
    if (words.Ascending || parts.size() == 1) {
        // The pages a part's starts leave behind are given back as they move down.
        std::size_t moved = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            TStart* const from = inTextOrder.get() + room[i];
            std::memmove(inTextOrder.get() + moved, from, found[i] * sizeof(TStart));
            moved += found[i];
            ReleasePages(inTextOrder.get() + moved, from + found[i]);
        }
        if (!words.Ascending) {
            DealIntoBuckets(bytes, inTextOrder.get(), words.Buckets);
        }
        words.Starts = std::move(inTextOrder);
        return;
    }
    words.Starts.reset(new TStart[place]);
    TStart* const starts = words.Starts.get();
    RunInParallel(parts.size(), [&](std::size_t i) {
        TTextPart& part = parts[i];
        const TStart* const partStarts = inTextOrder.get() + room[i];
        // The part's starts are given back behind as they are dealt.
        for (std::size_t j = 0; j < found[i]; ++j) {
            starts[part.Counts[BucketOf(bytes + partStarts[j])]++] = partStarts[j];
            if (j % ReleaseWordsStep == ReleaseWordsStep - 1) {
                ReleasePages(partStarts + j + 1 - ReleaseWordsStep, partStarts + j + 1);
            }
        }
        ReleasePages(partStarts, partStarts + found[i]);
    });
}

// Sorts each bucket and keeps each word once, the buckets on several threads, then closes the
// gaps that the repeats left.
template <typename TStart> void SortAndDropRepeats(const char* data, TTextWords<TStart>& words) {
    const auto* const text = reinterpret_cast<const unsigned char*>(data);
    TStart* const starts = words.Starts.get();
    TBucketStarts& buckets = words.Buckets;
    auto size = [&buckets](std::size_t bucket) { return buckets[bucket + 1] - buckets[bucket]; };
    // The largest buckets are taken first, so that the threads end at about the same time.
    std::array<std::uint16_t, WordBuckets> order;
    std::iota(order.begin(), order.end(), std::uint16_t{0});
    std::sort(order.begin(), order.end(),
              [&size](std::uint16_t a, std::uint16_t b) { return size(a) > size(b); });
    std::array<std::size_t, WordBuckets> kept{};
    const std::size_t threads =
        words.Kept >= WordsOnThreadsFrom ? std::min(Workers(), MaxSortThreads) : 1;
    RunInParallel(
        WordBuckets, threads, [text, starts, &buckets, &order, &size, &kept](std::size_t i) {
            const std::size_t bucket = order[i];
            // A bucket of one-letter words holds one word, however often.
            kept[bucket] =
                bucket % SecondBytes == 0
                    ? std::min<std::size_t>(size(bucket), 1)
                    : SortUniqueWords(text, starts + buckets[bucket], size(bucket), BucketBytes);
        });
    std::size_t place = 0;
    for (std::size_t bucket = 0; bucket < WordBuckets; ++bucket) {
        std::memmove(starts + place, starts + buckets[bucket], kept[bucket] * sizeof(TStart));
        buckets[bucket] = place;
        place += kept[bucket];
    }
    buckets[WordBuckets] = place;
    words.Kept = place;
}

// The place of bucket's first short word in the short-word table.
std::size_t FirstShortPlace(std::size_t bucket) {
    return TShortWords::FirstPlaceOf(bucket / SecondBytes, bucket % SecondBytes);
}

// Calls take(word, length, inText, index) for every word of a load in the buckets from first to
// before end, in ascending order: the short words and the words at their starts, merged. For the
// latter inText is true and word points into the text; index is the number of words at their
// starts before it.
template <typename TStart, typename TTake>
void ForEachInOrder(const char* data, const TTextWords<TStart>& words, std::size_t first,
                    std::size_t end, TTake take) {
    char shortWord[MaxPrefixCount + 1] = {}; // as many as a word's head, which is copied from it
    std::size_t shortLength = 0;
    std::size_t place = FirstShortPlace(first);
    const std::size_t shortEnd = FirstShortPlace(end);
    auto nextShort = [&] {
        // Next moves place past the word it finds.
        return words.Short.Used() && place < shortEnd &&
               words.Short.Next(place, shortWord, shortLength) && place <= shortEnd;
    };
    bool haveShort = nextShort();
    const TStart* const starts = words.Starts.get();
    const std::size_t count = words.Buckets[end];
    std::size_t i = words.Buckets[first];
    while (haveShort || i < count) {
        if (haveShort && (i == count || ShortBelow(shortWord, data + starts[i]))) {
            take(static_cast<const char*>(shortWord), shortLength, false, i);
            haveShort = nextShort();
        } else {
            if (i + ReadAhead < count) {
                __builtin_prefetch(data + starts[i + ReadAhead]);
            }
            const char* const word = data + starts[i];
            take(word, std::strlen(word), true, i);
            ++i;
        }
    }
}

// A run of buckets whose entries are counted and put together on a thread of their own. Words
// of two buckets part within their first two letters, so that an entry takes one letter from
// the word before it when that word is of another bucket of the same first letter, and none when
// it begins with another letter: a range needs no word of the range before.
struct TEntryRange {
    std::size_t First = 0, End = 0; // the buckets
    bool AfterSameLetter = false;   // a word before the range begins with the range's letter
    std::size_t Bytes = 0;          // the bytes of its entries
};

// A writing thread is given about so many ranges, so that a few large buckets still spread.
constexpr std::size_t RangesPerThread = 16;

// Cuts the buckets into ranges of about equal numbers of words at their starts, as many as
// threads can share.
template <typename TStart>
std::vector<TEntryRange> SplitIntoRanges(const TTextWords<TStart>& words, std::size_t threads) {
    const std::size_t wanted = threads > 1 ? threads * RangesPerThread : 1;
    const std::size_t share = std::max<std::size_t>(1, words.Kept / wanted);
    std::vector<TEntryRange> ranges;
    std::size_t first = 0;
    for (std::size_t bucket = 1; bucket <= WordBuckets; ++bucket) {
        if (bucket == WordBuckets ||
            (ranges.size() + 1 < wanted && words.Buckets[bucket] - words.Buckets[first] >= share)) {
            TEntryRange& range = ranges.emplace_back();
            range.First = first;
            range.End = bucket;
            const std::size_t letterFirst = first - first % SecondBytes;
            range.AfterSameLetter =
                words.Buckets[first] > words.Buckets[letterFirst] ||
                words.Short.AnyIn(FirstShortPlace(letterFirst), FirstShortPlace(first));
            first = bucket;
        }
    }
    return ranges;
}

// The head of the word before range's first word, as much as an entry can take from it.
void StartRange(const TEntryRange& range, char* previousHead) {
    previousHead[0] =
        range.AfterSameLetter ? static_cast<char>('a' + range.First / SecondBytes) : 0;
    previousHead[1] = '\0';
}

// Counts each range's bytes, the ranges on several threads, and gives their sum. An entry takes
// up to 15 letters of the word before it: the word in the text, or a copy of a short word.
template <typename TStart>
std::size_t CountListBytes(const char* data, const TTextWords<TStart>& words,
                           std::vector<TEntryRange>& ranges, std::size_t threads) {
    RunInParallel(ranges.size(), threads, [data, &words, &ranges](std::size_t i) {
        TEntryRange& range = ranges[i];
        std::size_t listBytes = 0;
        char previousShort[MaxPrefixCount + 1];
        StartRange(range, previousShort);
        const char* previous = previousShort;
        ForEachInOrder(data, words, range.First, range.End,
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
        range.Bytes = listBytes;
    });
    std::size_t listBytes = 0;
    for (const TEntryRange& range : ranges) {
        listBytes += range.Bytes;
    }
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

// Adds the entries of range to lines. With wordsRead, the word starts behind are given back on
// the way; with textRead, the text behind each word as its letters are added, even within one
// word, so the up to 15 letters that an entry takes from the word before are kept apart.
template <typename TStart>
void AppendRange(std::string& lines, const char* data, const TTextWords<TStart>& words,
                 const TEntryRange& range, TPageReleaser* wordsRead, TPageReleaser* textRead) {
    char previousHead[MaxPrefixCount + 1];
    StartRange(range, previousHead);
    std::size_t nextRelease = words.Buckets[range.First] + ReleaseWordsStep;
    ForEachInOrder(data, words, range.First, range.End,
                   [&](const char* word, std::size_t length, bool inText, std::size_t index) {
                       if (wordsRead != nullptr && index >= nextRelease) {
                           wordsRead->ReleaseBelow(words.Starts.get() + index);
                           if (textRead != nullptr && inText) {
                               textRead->ReleaseBelow(word);
                           }
                           nextRelease = index + ReleaseWordsStep;
                       }
                       const std::size_t prefixCount = SharedPrefix(previousHead, word);
                       // The head is kept before the letters are added: a long word's text is given
                       // back as they are.
                       const std::size_t headLength = std::min(length, MaxPrefixCount);
                       std::memcpy(previousHead, word, headLength);
                       previousHead[headLength] = '\0';
                       AppendEntry(lines, word, length, prefixCount, inText ? textRead : nullptr);
                   });
}

// The entries, one a line. The ranges are put together on several threads, a few at a time, each
// into a piece of its own that is then added in order; a range far larger than its share, as one
// enormous word makes, is added straight to the list instead. What has been read is given back
// after each few: the word starts behind, and in a text whose words stood in order, the text
// behind.
template <typename TStart>
std::string WriteEntries(const char* data, const TTextWords<TStart>& words,
                         const std::vector<TEntryRange>& ranges, std::size_t listBytes,
                         std::size_t threads) {
    std::string lines;
    lines.reserve(listBytes);
    TPageReleaser wordsRead(words.Starts.get());
    TPageReleaser textRead(data);
    TPageReleaser* const textReleaser = words.Ascending ? &textRead : nullptr;
    const std::size_t largeRange =
        std::max(ReleaseStep, 2 * listBytes / std::max<std::size_t>(1, ranges.size()));
    std::vector<std::string> pieces(threads);
    for (std::size_t first = 0; first < ranges.size(); first += threads) {
        const std::size_t end = std::min(ranges.size(), first + threads);
        if (end - first > 1) {
            RunInParallel(end - first, threads, [&](std::size_t i) {
                const TEntryRange& range = ranges[first + i];
                if (range.Bytes <= largeRange) {
                    pieces[i].reserve(range.Bytes);
                    AppendRange(pieces[i], data, words, range, nullptr, nullptr);
                }
            });
        }
        for (std::size_t i = first; i < end; ++i) {
            std::string& piece = pieces[i - first];
            if (end - first > 1 && ranges[i].Bytes <= largeRange) {
                lines.append(piece);
                std::string().swap(piece);
            } else {
                AppendRange(lines, data, words, ranges[i], &wordsRead, textReleaser);
            }
        }
        const std::size_t next = words.Buckets[ranges[end - 1].End];
        wordsRead.ReleaseBelow(words.Starts.get() + next);
        if (textReleaser != nullptr && next < words.Kept) {
            textRead.ReleaseBelow(data + words.Starts[next]);
        }
    }
    return lines;
}

template <typename TStart> void LoadWords(std::string text, TStringList& list) {
    const std::size_t size = text.size();
    // Each word is ended by a zero written over the separator after it; a word at the end of the
    // text by one byte more, within the room that a file's bytes are read with.
    text.push_back('\0');
    char* const data = text.data();
    TTextWords<TStart> words(size >= ShortWordsFrom);
    CollectWords(data, size, words);
    if (!words.Ascending || words.Repeated) {
        SortAndDropRepeats(data, words);
    }
    const std::size_t threads =
        words.Kept >= WordsOnThreadsFrom ? std::min(Workers(), MaxSortThreads) : 1;
    std::vector<TEntryRange> ranges = SplitIntoRanges(words, threads);
    const std::size_t listBytes = CountListBytes(data, words, ranges, threads);
    if (listBytes >= std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("The word list is too large");
    }
    list.LoadFromOwnedBytes(WriteEntries(data, words, ranges, listBytes, threads));
}

} // namespace

void ExtractTextWords(std::string& text, std::vector<std::string_view>& words,
                      bool dropRecentRepeats) {
    words.reserve(words.size() + LowerAndCountWords(text));
    std::string_view last, beforeLast;
    ForEachWord<false>(text.data(), text.size(), [&](std::size_t start, std::size_t end) {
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
