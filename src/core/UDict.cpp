#include "UDict.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <system_error>
#include <thread>
#include <tuple>
#include <type_traits>
#include <vector>

#include "AsciiCase.h"
#include "FileSystem.h"
#include "InOutError.h"
#include "IniFile.h"
#include "LineReaders.h"
#include "Parallel.h"
#include "Simd.h"
#include "WordListText.h"

namespace {

constexpr unsigned char BeforeA = 'a' - 1;
constexpr unsigned char EndSlotLetter = 'z' + 1;

bool IsLetter(unsigned char c) {
    return c >= 'a' && c <= 'z';
}

unsigned char LowerLetter(unsigned char c) {
    return static_cast<unsigned char>(LowerAscii(static_cast<char>(c)));
}

void LowerLetters(std::string& text) {
    for (char& c : text) {
        c = static_cast<char>(LowerLetter(static_cast<unsigned char>(c)));
    }
}

int Slot(unsigned char letter) {
    return letter - 'a';
}

// The eight bytes at data as one number, the first byte highest, so that numbers compare as
// the bytes do.
std::uint64_t BigEndianHead(const char* data) {
    std::uint64_t head = 0;
    std::memcpy(&head, data, sizeof head);
    if constexpr (std::endian::native == std::endian::little) {
        head = __builtin_bswap64(head);
    }
    return head;
}

} // namespace

std::string_view RestOfRestartWord(std::string_view entry, std::size_t keptCount) {
    if (entry.empty()) {
        return {};
    }
    const std::size_t prefixCount = FirstByteValue(entry) & EntryPrefixMask;
    const std::size_t own = keptCount > prefixCount ? keptCount - prefixCount : 0;
    return entry.substr(std::min(entry.size(), 1 + own));
}

TDic::TDic() : TDic(ProgramFolder()) {}

TDic::TDic(std::string exeFolder) : ExeFolder(std::move(exeFolder)) {
    TIniFile ini(IniFileName());
    LargeDictionaryFile = ini.ReadString("Files", "Large Dictionary", DefaultLargeDictionary());
    // An empty name afterwards means that no large dictionary was found.
    if (!FileExists(LargeDictionaryFile)) {
        LargeDictionaryFile.clear();
    }
}

namespace {

// Lists of this many entries or more are indexed on several threads, each taking at least
// EntriesPerRun of them: below that one pass costs less than starting a thread, and a small
// dictionary is spared the threads' own memory.
constexpr int ParallelIndexingFrom = 1 << 19;
constexpr int EntriesPerRun = 1 << 18;
constexpr std::size_t MaxIndexRuns = 8;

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

// Entries of prefix count 0 with this many letters or more are read where they stand: one word
// of a list may be as large as the list, and a copy would double what indexing holds.
constexpr std::size_t ReadInPlaceFrom = std::size_t{1} << 16;

// A restart word is kept as its leading letters, which its entry takes from the word before
// (at most 15), and this many of the entry's own letters; the rest are read from the list when
// a search needs them, which only a query that begins with all the kept letters does.
constexpr std::size_t RestartOwnLetters = 2;

// Where the restart words' kept letters go: the start of each in Starts (one start more than
// the words) and the letters themselves in Words, followed by eight bytes.
struct TRestartLayout {
    TOffsetTable Starts;
    std::string Words;
    bool Usable = true; // false once the words would pass 32-bit starts
    // True when the whole words are kept, as for a list whose restart entries take fewer
    // letters from the word before than their prefix counts say.
    bool Whole = false;
};

// The room buffer needs for needed bytes: an eighth more, so that growing by steps costs little,
// and no more, as one word of a damaged list may be as large as the whole list.
std::size_t GrownSize(std::size_t needed) {
    return needed + needed / 8 + 16;
}

// True for the start of an entry that decodes without the entries before it: not empty, and of
// prefix count 0. Runs of entries split there.
bool StartsRun(const char* at) {
    return *at != '\n' && (static_cast<unsigned char>(*at) & EntryPrefixMask) == 0;
}

// Decodes entries from at, which is entry i, into run, up to the end of the list at linesEnd or
// to the first entry from stopAt on that StartsRun. With Measure the restart words' starts are
// added to layout as the words come; without, every restart word is copied to the place that
// layout holds for it (where the layout is usable).
// What the loop changes for every entry is local: a store through a byte pointer could alias
// anything in memory, and the loop would reload it after each entry.
template <bool Measure>
void IndexEntries(const char* at, const char* const stopAt, const char* const linesEnd, int i,
                  TIndexRun& run, TRestartLayout& layout) {
    run.FirstIndex = i;
    std::uint64_t measured = 0;
    bool ascending = run.Ascending;
    bool fits = true;
    std::size_t maxWordLength = run.MaxWordLength;
    std::string& buffer = run.Word;
    char* wordBuffer = buffer.data();
    // The previous word: in wordBuffer, or the letters of a long entry in the list
    // (ReadInPlaceFrom).
    const char* word = run.WordAt != nullptr ? run.WordAt : wordBuffer;
    std::size_t wordLength = run.WordLength;
    char* const restartWords = layout.Usable && !Measure ? layout.Words.data() : nullptr;
    // Entry i, at `at`, of letterCount letters: its word is decoded over the previous one, whose
    // bytes from the prefix on store puts in place.
    auto decode = [&](std::size_t letterCount, auto store) __attribute__((always_inline)) {
        const char* const letters = at + 1;
        const std::size_t prefixCount = static_cast<unsigned char>(*at) & EntryPrefixMask;
        maxWordLength = std::max(maxWordLength, letterCount + prefixCount);
        if (prefixCount == 0) [[unlikely]] {
            if (letterCount > 0 && IsLetter(static_cast<unsigned char>(letters[0]))) {
                run.LetterStarts.emplace_back(i, static_cast<unsigned char>(letters[0]));
            }
        }
        // The word is below the previous one exactly when its own letters are below the
        // previous word's letters after the prefix. In a well-formed list the first own letter
        // already tells: it follows the prefix where the two words part, and only a longer word
        // goes on after its whole predecessor. The first letter is a line feed when there is none.
        const std::size_t kept = std::min(prefixCount, wordLength);
        const auto ownFirst = static_cast<unsigned char>(letters[0]);
        const auto oldFirst = static_cast<unsigned char>(word[kept]);
        if ((kept < wordLength) & ((ownFirst <= oldFirst) | (letterCount == 0))) [[unlikely]] {
            if (letterCount == 0 || ownFirst < oldFirst) {
                ascending = false;
            } else if (ascending) {
                const std::size_t tail = wordLength - kept;
                const std::size_t shorter = std::min(letterCount, tail);
                std::size_t same = 0;
                while (same < shorter && letters[same] == word[kept + same]) {
                    ++same;
                }
                ascending = same < shorter ? static_cast<unsigned char>(letters[same]) >
                                                 static_cast<unsigned char>(word[kept + same])
                                           : letterCount >= tail;
            }
        }
        store(kept, letters, letterCount);
        wordLength = kept + letterCount;
        if (i % TStringList::GroupSize == 0) [[unlikely]] {
            const auto restart = static_cast<std::size_t>(i / TStringList::GroupSize);
            const std::size_t stored =
                layout.Whole ? wordLength : kept + std::min(letterCount, RestartOwnLetters);
            if constexpr (Measure) {
                if (layout.Usable) {
                    layout.Starts.PushBack(static_cast<std::uint32_t>(measured));
                    measured += stored;
                    layout.Usable = measured <= std::numeric_limits<std::uint32_t>::max() - 8;
                }
            } else if (restartWords != nullptr) {
                const std::uint32_t place = layout.Starts[restart];
                if (layout.Starts[restart + 1] - place == stored) {
                    std::memcpy(restartWords + place, word, stored);
                } else {
                    fits = false;
                }
            }
        }
        at = letters + letterCount + 1;
    };
    // Any entry: its line feed is searched for, and its letters copied as many as they are.
    auto decodeAny = [&]() __attribute__((always_inline)) {
        const char* const letters = at + 1;
        if (*at == '\n') {
            at = letters; // an empty entry: no word, and the list is out of order
            ascending = false;
            return;
        }
        const auto letterCount = static_cast<std::size_t>(
            static_cast<const char*>(
                std::memchr(letters, '\n', static_cast<std::size_t>(linesEnd - letters))) -
            letters);
        decode(letterCount, [&](std::size_t kept, const char* from, std::size_t length) {
            if (kept == 0 && length >= ReadInPlaceFrom) {
                word = from;
                return;
            }
            if (word != wordBuffer) {
                std::memcpy(wordBuffer, word, kept); // at most 15 bytes, and the buffer holds 64
                word = wordBuffer;
            }
            if (kept + length + 16 > buffer.size()) {
                buffer.resize(GrownSize(kept + length + 16));
                wordBuffer = buffer.data();
                word = wordBuffer;
            }
            std::memcpy(wordBuffer + kept, from, length);
        });
    };
#if WENDRAKE_USE_SSE2
    // Where the list goes on far enough, an entry's first sixteen bytes show its line feed, and
    // the same bytes after the header are the decoded letters, stored at once. Entries of
    // fifteen letters or more, and empty ones, take the general way.
    const char* const quickEnd = linesEnd - std::min<std::ptrdiff_t>(linesEnd - at, 16);
    while (at < quickEnd) { // each step moves `at` past the entry it decodes
        if (at >= stopAt && StartsRun(at)) [[unlikely]] {
            break;
        }
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const unsigned lineFeeds =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
        // 0 for an empty entry, 16 for a long one.
        const unsigned lineEnd = static_cast<unsigned>(std::countr_zero(lineFeeds | 0x10000U));
        // After a word read in place the next one is put together in the buffer again.
        if ((lineEnd - 1 >= 15) | (word != wordBuffer)) [[unlikely]] {
            decodeAny();
        } else {
            const __m128i own = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
            decode(lineEnd - 1, [&](std::size_t kept, const char*, std::size_t) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(wordBuffer + kept), own);
            });
        }
        ++i;
    }
#endif
    while (at < linesEnd && !(at >= stopAt && StartsRun(at))) {
        decodeAny();
        ++i;
    }
    if constexpr (Measure) {
        if (layout.Usable) {
            layout.Starts.PushBack(static_cast<std::uint32_t>(measured));
        }
    }
    run.EndIndex = i;
    run.Ascending = ascending;
    run.Fits = fits;
    run.MaxWordLength = maxWordLength;
    run.WordLength = wordLength;
    run.WordAt = word != wordBuffer ? word : nullptr;
}

// The first entry from the one at `from` on that StartsRun, or linesEnd. REQUIRES: `from` is the
// start of an entry.
const char* FindRunStart(const char* from, const char* const linesEnd) {
    if (from >= linesEnd || StartsRun(from)) {
        return from;
    }
    // An entry starts after every line feed; the last byte is a line feed and starts nothing.
    const char* at = from;
#if WENDRAKE_USE_SSE2
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i prefixMask = _mm_set1_epi8(static_cast<char>(EntryPrefixMask));
    while (linesEnd - at > 17) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
        // A line feed never has prefix count 0, so an empty entry is never taken.
        const __m128i hits =
            _mm_and_si128(_mm_cmpeq_epi8(bytes, lineFeed),
                          _mm_cmpeq_epi8(_mm_and_si128(next, prefixMask), _mm_setzero_si128()));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0) {
            return at + std::countr_zero(mask) + 1;
        }
        at += 16;
    }
#endif
    for (; at + 1 < linesEnd; ++at) {
        if (*at == '\n' && StartsRun(at + 1)) {
            return at + 1;
        }
    }
    return linesEnd;
}

// Lays out the restart words' kept letters as their entries claim them to be: the prefix count
// of each GroupSize-th entry and up to RestartOwnLetters of its own, which is their number
// wherever the prefix count does not pass the length of the word before it. Parts of whole blocks
// are laid out at once.
void LayOutRestartWords(const TStringList& list, std::size_t parts, TRestartLayout& layout) {
    const std::size_t count = static_cast<std::size_t>(list.Count());
    const std::size_t restarts = (count + TStringList::GroupSize - 1) / TStringList::GroupSize;
    const std::size_t values = restarts + 1;
    const std::size_t blocks = (values + TOffsetTable::BlockSize - 1) / TOffsetTable::BlockSize;
    parts = std::max<std::size_t>(1, std::min(parts, blocks));
    auto claimed = [&](std::size_t restart) -> std::uint64_t {
        if (restart >= restarts) {
            return 0;
        }
        std::size_t cursor = list.StartOf(static_cast<int>(restart * TStringList::GroupSize));
        const std::string_view entry = list.Next(cursor);
        return entry.empty() ? 0
                             : (FirstByteValue(entry) & EntryPrefixMask) +
                                   std::min(entry.size() - 1, RestartOwnLetters);
    };
    auto firstBlock = [&](std::size_t part) { return blocks * part / parts; };
    std::vector<std::uint64_t> partBytes(parts + 1, 0);
    RunInParallel(parts, [&](std::size_t part) {
        std::uint64_t bytes = 0;
        for (std::size_t restart = firstBlock(part) * TOffsetTable::BlockSize;
             restart < std::min(values, firstBlock(part + 1) * TOffsetTable::BlockSize);
             ++restart) {
            bytes += claimed(restart);
        }
        partBytes[part + 1] = bytes;
    });
    for (std::size_t part = 1; part <= parts; ++part) {
        partBytes[part] += partBytes[part - 1];
    }
    if (partBytes[parts] > std::numeric_limits<std::uint32_t>::max() - 8) {
        layout.Usable = false;
        return;
    }
    layout.Starts.Resize(values);
    std::atomic<bool> narrow{true};
    RunInParallel(parts, [&](std::size_t part) {
        std::uint64_t at = partBytes[part];
        std::uint32_t block[TOffsetTable::BlockSize];
        for (std::size_t b = firstBlock(part); b < firstBlock(part + 1); ++b) {
            for (std::size_t k = 0; k < TOffsetTable::BlockSize; ++k) {
                block[k] = static_cast<std::uint32_t>(at);
                at += claimed(b * TOffsetTable::BlockSize + k);
            }
            if (!layout.Starts.SetBlock(b, block)) {
                narrow = false;
            }
        }
    });
    if (!narrow) {
        // Very long restart words: the starts of their blocks are kept whole.
        layout.Starts.Clear();
        std::uint64_t at = 0;
        for (std::size_t restart = 0; restart < values; ++restart) {
            layout.Starts.PushBack(static_cast<std::uint32_t>(at));
            at += claimed(restart);
        }
    }
    layout.Words.assign(static_cast<std::size_t>(partBytes[parts]) + 8, '\0');
}

} // namespace

void TDic::RebuildLetterIndex() {
    // One pass decodes every word over the previous one, for the restart index, the order check
    // it needs and the letter index. The restart words are laid out before, from the entries
    // that hold them, so that a large list can be read in runs at once, each split from the next
    // at an entry of prefix count 0 (in a well-formed list the start of a letter), whose word
    // needs no entry before it, and each copying its restart words to their places.
    const int count = WordList.Count();
    const std::string_view lines = WordList.Lines();
    const char* const linesEnd = lines.data() + lines.size();
    // The first entry with a word opens the a's whatever it holds; an empty entry, which only a
    // program can add, holds no word and puts the list out of order.
    const int leadingEmpty = static_cast<int>(std::min<std::size_t>(
        std::min(lines.find_first_not_of('\n'), lines.size()), static_cast<std::size_t>(count)));
    const int groups = (count + TStringList::GroupSize - 1) / TStringList::GroupSize;
    std::size_t parts = 1;
    if (IndexRuns > 0) {
        parts = IndexRuns;
    } else if (count >= ParallelIndexingFrom) {
        parts =
            std::min({MaxIndexRuns, Workers(), static_cast<std::size_t>(count / EntriesPerRun)});
    }
    // Leading empty entries, which only a program adds, put the list out of order: the index
    // that remains is read in one run.
    if (leadingEmpty > 0 || groups == 0) {
        parts = 1;
    }
    TRestartLayout layout;
    std::vector<TIndexRun> runs(parts);
    auto readRuns = [&] {
        for (TIndexRun& run : runs) {
            run.LetterStarts.reserve(32); // here, so that the threads allocate nothing
        }
        RunInParallel(parts, [&](std::size_t part) {
            TIndexRun& run = runs[part];
            // Run `part` starts at the first entry that starts a run from its share of the
            // groups on, and ends where the next run starts.
            auto groupAt = [&](std::size_t p) {
                return lines.data() +
                       WordList.StartOf(static_cast<int>(static_cast<std::size_t>(groups) * p /
                                                         parts * TStringList::GroupSize));
            };
            const char* stopAt = part + 1 < parts ? groupAt(part + 1) : linesEnd;
            if (part == 0) {
                run.Ascending = leadingEmpty == 0;
                IndexEntries<false>(lines.data() + leadingEmpty, stopAt, linesEnd, leadingEmpty,
                                    run, layout);
                return;
            }
            const char* const start = FindRunStart(groupAt(part), linesEnd);
            // The start's position: its group's start, then the entries before it in the group.
            const std::size_t offset = static_cast<std::size_t>(start - lines.data());
            int low = 0, high = groups;
            while (high - low > 1) {
                const int middle = (low + high) / 2;
                (WordList.StartOf(middle * TStringList::GroupSize) <= offset ? low : high) = middle;
            }
            int index = low * TStringList::GroupSize;
            for (std::size_t cursor = WordList.StartOf(index); index < count && cursor < offset;
                 ++index) {
                WordList.Next(cursor);
            }
            IndexEntries<false>(start, stopAt, linesEnd, index, run, layout);
        });
    };
    LayOutRestartWords(WordList, parts, layout);
    readRuns();
    bool ascending = true;
    bool fits = true;
    for (const TIndexRun& run : runs) {
        ascending = ascending && run.Ascending;
        fits = fits && run.Fits;
    }
    if (ascending && !fits && layout.Usable) {
        // A prefix count beyond the word before it: the whole words are kept, their lengths
        // measured in one pass, and the runs read again over them. What the first reading holds
        // goes first, as a damaged list's word may be as large as the list.
        runs.assign(parts, TIndexRun());
        layout = TRestartLayout();
        layout.Whole = true;
        {
            TIndexRun run;
            IndexEntries<true>(lines.data(), linesEnd, linesEnd, 0, run, layout);
        }
        if (layout.Usable) {
            layout.Words.assign(
                static_cast<std::size_t>(layout.Starts[layout.Starts.Size() - 1]) + 8, '\0');
        }
        readRuns();
    }
    // The runs meet in order where each run's first word, which is its entry's letters, is not
    // below the last word before it.
    ascending = true;
    const TIndexRun* previous = nullptr;
    for (const TIndexRun& run : runs) {
        ascending = ascending && run.Ascending;
        if (run.EndIndex <= run.FirstIndex) {
            continue;
        }
        if (previous != nullptr && previous->WordLength > 0) {
            const std::string_view firstWord = WordList.Get(run.FirstIndex).substr(1);
            ascending = ascending && !(firstWord < previous->LastWord());
        }
        previous = &run;
    }

    std::int32_t letterIndex[LetterIndexSlots];
    std::fill(std::begin(letterIndex), std::end(letterIndex), -1);
    unsigned char lastFilled = BeforeA;
    if (leadingEmpty < count) {
        letterIndex[Slot('a')] = leadingEmpty;
        lastFilled = 'a';
    }
    std::size_t maxWordLength = 0;
    for (const TIndexRun& run : runs) {
        for (const auto& [index, letter] : run.LetterStarts) {
            for (int slot = lastFilled + 1; slot <= letter; ++slot) {
                letterIndex[Slot(static_cast<unsigned char>(slot))] = index;
            }
            lastFilled = letter;
        }
        maxWordLength = std::max(maxWordLength, run.MaxWordLength);
    }
    for (int letter = lastFilled + 1; letter <= EndSlotLetter; ++letter) {
        letterIndex[Slot(static_cast<unsigned char>(letter))] = count;
    }
    std::copy(std::begin(letterIndex), std::end(letterIndex), std::begin(LetterIndex));
    MaxWordLength = static_cast<std::int32_t>(
        std::min<std::size_t>(maxWordLength, std::numeric_limits<std::int32_t>::max()));

    RestartIndexUsable = ascending && layout.Usable;
    if (RestartIndexUsable) {
        RestartWords.swap(layout.Words);
        RestartStarts.Swap(layout.Starts);
        RestartWordsWhole = layout.Whole;
    } else {
        std::string().swap(RestartWords);
        RestartStarts.Clear();
        RestartStarts.PushBack(0);
    }
    RestartGeneration = WordList.Generation();
    ++RestartBuilds;
    IndexStale = false;
}

const TDigitIndex& TDic::DigitIndex() {
    if (IndexStale) {
        RebuildLetterIndex();
    }
    if (!DigitIndexBuilt || DigitIndexGeneration != WordList.Generation() ||
        DigitIndexRestartBuild != RestartBuilds) {
        // Cleared first, so that a Build that throws leaves no half-made index marked as current;
        // the next call builds again.
        DigitIndexBuilt = false;
        FDigitIndex.Build(*this);
        DigitIndexBuilt = true;
        DigitIndexGeneration = WordList.Generation();
        DigitIndexRestartBuild = RestartBuilds;
    }
    return FDigitIndex;
}

const TDigitIndex* TDic::IndexForRequests() {
    if (DigitIndexBuilt && DigitIndexGeneration == WordList.Generation() &&
        DigitIndexRestartBuild == RestartBuilds) {
        return &FDigitIndex;
    }
    if (ScannedGeneration != WordList.Generation()) {
        ScannedGeneration = WordList.Generation();
        ScannedSegments = 0;
    }
    if (++ScannedSegments >
        std::max<std::uint64_t>(1, static_cast<std::uint64_t>(WordList.Count()) / 4096)) {
        return &DigitIndex();
    }
    return nullptr;
}

void TDic::SkipToRestartBelow(std::string_view query, bool& excluded, bool& flag5, bool& flag4) {
    if (!UseRestartIndex || !HasRestartIndex()) {
        return;
    }
    const std::int32_t count = WordList.Count();
    const std::int32_t start = ScanPosition + 1;
    std::int32_t end = ScanLastLetter == 'z' ? count : LetterIndex[Slot(ScanLastLetter) + 1];
    end = std::min(end, count);
    constexpr std::int32_t group = TStringList::GroupSize;
    // Restart points k * group with start <= k * group < end.
    std::int32_t low = (start + group - 1) / group;
    std::int32_t high = end > 0 ? (end - 1) / group + 1 : 0;
    // A restart word is its kept letters, in the restart index, then the rest of its entry's.
    auto keptLetters = [this](std::int32_t k) {
        std::uint32_t start = 0, end = 0;
        RestartStarts.Pair(static_cast<std::size_t>(k), start, end);
        return std::string_view(RestartWords).substr(start, end - start);
    };
    // Most probes are told by the kept letters, their first eight bytes compared as one number:
    // there are eight bytes to read from each start, and the query's are taken once. Only a
    // query that begins with all of them reads the rest of the word from the list.
    char queryBytes[8] = {};
    std::memcpy(queryBytes, query.data(), std::min<std::size_t>(query.size(), 8));
    const std::uint64_t queryHead = BigEndianHead(queryBytes);
    auto below = [&](std::int32_t k) {
        const std::string_view leading = keptLetters(k);
        const std::size_t shorter = std::min({leading.size(), query.size(), std::size_t{8}});
        const std::uint64_t mask = shorter == 0 ? 0 : ~std::uint64_t{0} << (64 - 8 * shorter);
        const std::uint64_t wordHead = BigEndianHead(leading.data()) & mask;
        if (wordHead != (queryHead & mask)) {
            return wordHead < (queryHead & mask);
        }
        const std::size_t common = std::min(leading.size(), query.size());
        if (common > 8) {
            const int order = std::memcmp(leading.data() + 8, query.data() + 8, common - 8);
            if (order != 0) {
                return order < 0;
            }
        }
        if (query.size() <= leading.size()) {
            return false; // the word begins with the query
        }
        return RestOfRestart(k, leading.size()) < query.substr(leading.size());
    };
    // The first restart point in [low, high) whose word is not below query.
    std::int32_t first = low;
    std::int32_t length = high - low;
    while (length > 0) {
        std::int32_t half = length / 2;
        if (below(first + half)) {
            first += half + 1;
            length -= half + 1;
        } else {
            length = half;
        }
    }
    if (first == low) {
        return;
    }
    const std::int32_t restart = first - 1;
    ScanPosition = restart * group;
    // The scan reads on from the restart entry, so the cursor is left after it.
    std::size_t cursor = WordList.StartOf(ScanPosition);
    const std::string_view entry = WordList.Next(cursor);
    CursorPosition = ScanPosition;
    CursorOffset = cursor;
    CursorGeneration = WordList.Generation();
    const std::string_view kept = keptLetters(restart);
    ScanWord.assign(kept);
    if (!RestartWordsWhole) {
        ScanWord.append(RestOfRestartWord(entry, kept.size()));
    }
    // The plain scan would have decoded this entry, and its flags would stand until the next.
    ReadEntryFlags(FirstByteValue(entry), excluded, flag5, flag4);
}

std::string TDic::RestartWord(std::size_t k) const {
    std::uint32_t start = 0, end = 0;
    RestartStarts.Pair(k, start, end);
    std::string word = RestartWords.substr(start, end - start);
    word.append(RestOfRestart(k, end - start));
    return word;
}

std::string_view TDic::RestOfRestart(std::size_t k, std::size_t keptCount) const {
    if (RestartWordsWhole) {
        return {};
    }
    return RestOfRestartWord(WordList.Get(static_cast<int>(k) * TStringList::GroupSize), keptCount);
}

std::size_t TDic::MemoryUsed() const {
    return WordList.MemoryUsed() + RestartWords.capacity() + RestartStarts.MemoryUsed();
}

void TDic::BeginScan(unsigned char first, std::uint8_t minLength, unsigned char last,
                     std::uint8_t maxLength) {
    first = LowerLetter(first);
    last = LowerLetter(last);
    if (!IsLetter(first) || !IsLetter(last)) {
        ScanPosition = WordList.Count();
        return;
    }
    ScanFirstLetter = first;
    ScanLastLetter = last;
    ScanMinLength = minLength;
    ScanMaxLength = maxLength;
    if (IndexStale) {
        RebuildLetterIndex();
    }
    ScanPosition = LetterIndex[Slot(ScanFirstLetter)] - 1;
    ScanPreviousWord.clear();
    ScanWord.clear();
}

bool TDic::NextWord(std::string& word, bool& excluded, bool& flag5, bool& flag4) {
    if (!NextScanWord(excluded, flag5, flag4)) {
        return false;
    }
    word = ScanWord;
    return true;
}

bool TDic::NextScanWord(bool& excluded, bool& flag5, bool& flag4) {
    for (;;) {
        ScanPreviousWord.swap(ScanWord);
        ScanWord.clear();
        ++ScanPosition;
        const std::int32_t count = WordList.Count();
        // Bounds that no BeginScan stored (before the first scan) end the scan at once.
        if (!IsLetter(ScanLastLetter)) {
            return false;
        }
        std::int32_t endBound =
            ScanLastLetter == 'z' ? count : LetterIndex[Slot(ScanLastLetter) + 1];
        if (ScanPosition < 0 || ScanPosition > count - 1 || endBound <= ScanPosition) {
            return false;
        }
        if (CursorPosition + 1 != ScanPosition || CursorGeneration != WordList.Generation()) {
            CursorOffset = WordList.StartOf(ScanPosition);
            CursorGeneration = WordList.Generation();
        }
        CursorPosition = ScanPosition;
        DecodeEntryInto(ScanPreviousWord, WordList.Next(CursorOffset), ScanWord, excluded, flag5,
                        flag4);
        // An entry of a damaged file may hold no letter at all; it is passed over.
        if (ScanWord.empty()) {
            continue;
        }
        if (static_cast<unsigned char>(ScanWord[0]) > ScanLastLetter) {
            return false;
        }
        if (ScanWord.size() >= ScanMinLength && ScanWord.size() <= ScanMaxLength) {
            return true;
        }
    }
}

bool TDic::IsLetterWord(std::string word) const {
    LowerLetters(word);
    return IsLoweredLetterWord(word);
}

bool TDic::IsLoweredLetterWord(std::string_view word) const {
    return !word.empty() && word.size() <= static_cast<std::size_t>(std::max(MaxWordLength, 0)) &&
           std::all_of(word.begin(), word.end(),
                       [](char c) { return IsLetter(static_cast<unsigned char>(c)); });
}

bool TDic::ContainsWord(std::string word, bool& excluded, bool& flag5, bool& flag4) {
    LowerLetters(word);
    if (word.empty() || !IsLoweredLetterWord(word)) {
        return false;
    }
    const auto length = static_cast<std::uint8_t>(word.size());
    SaveScanBounds();
    BeginScan(static_cast<unsigned char>(word[0]), length, static_cast<unsigned char>(word[0]),
              length);
    SkipToRestartBelow(word, excluded, flag5, flag4);
    // The scan stops at the first word not below the one looked for.
    bool result = false;
    while (NextScanWord(excluded, flag5, flag4)) {
        if (!(ScanWord < word)) {
            result = ScanWord == word;
            break;
        }
    }
    RestoreScanBounds();
    return result;
}

bool TDic::HasPrefix(std::string prefix, std::int32_t minLength, std::uint8_t maxLength) {
    LowerLetters(prefix);
    if (prefix.empty() || !IsLoweredLetterWord(prefix) ||
        minLength < static_cast<std::int32_t>(prefix.size())) {
        return false;
    }
    BeginScan(static_cast<unsigned char>(prefix[0]), static_cast<std::uint8_t>(minLength),
              static_cast<unsigned char>(prefix[0]), maxLength);
    bool excluded = false, flag5 = false, flag4 = false;
    // With an empty length window no word is returned and the scan runs to the end of its
    // letter's words: every entry up to the last restart point that still begins with the letter
    // would be passed over.
    const char pastLetter = static_cast<char>(ScanLastLetter + 1);
    SkipToRestartBelow(ScanMinLength > ScanMaxLength ? std::string_view(&pastLetter, 1) : prefix,
                       excluded, flag5, flag4);
    while (NextScanWord(excluded, flag5, flag4)) {
        std::string_view leadingPart = std::string_view(ScanWord).substr(0, prefix.size());
        if (leadingPart < prefix || excluded) {
            continue;
        }
        return leadingPart == prefix;
    }
    return false;
}

void TDic::SaveScanBounds() {
    SavedScanBounds = {ScanFirstLetter, ScanLastLetter, ScanMinLength, ScanMaxLength};
}

void TDic::RestoreScanBounds() {
    ScanFirstLetter = SavedScanBounds.FirstLetter;
    ScanLastLetter = SavedScanBounds.LastLetter;
    ScanMinLength = SavedScanBounds.MinLength;
    ScanMaxLength = SavedScanBounds.MaxLength;
}

void TDic::OpenDictionary(const std::string& name) try {
    if (WordList.Count() > 0) {
        WordList.Clear();
    }
    std::string fileName = name;
    if (fileName.empty()) {
        EnsureDicForm();
        DicForm->OpenDialog1.Execute();
        fileName = DicForm->OpenDialog1.FileName;
    }
    if (!FileExists(fileName)) {
        UserInterface().ShowMessage("Dictionary file " + VisibleName(fileName) + " not found");
        return;
    }
    TBusyCursor busy;
    // Loaded into a list of its own and swapped in only when complete, so a failed read leaves
    // the word list empty. The file is read once, and its first byte tells its form.
    std::string bytes = ReadFileBytes(fileName);
    TStringList loaded;
    if (!bytes.empty() && IsCompressedDictionaryStart(FirstByteValue(bytes))) {
        loaded.LoadFromOwnedBytes(std::move(bytes));
    } else {
        LoadWordListText(std::move(bytes), loaded);
    }
    WordList.Swap(loaded);
    RebuildLetterIndex();
    FileName = fileName;
} catch (const std::bad_alloc&) {
    // A file too large for the memory at hand is a failed open like an unreadable one: the list
    // is left empty, and the message names the file.
    WordList.Clear();
    const std::string& fileName = name.empty() && DicForm ? DicForm->OpenDialog1.FileName : name;
    throw EInOutError("Not enough memory to open the dictionary " + VisibleName(fileName));
}

void TDic::OpenLargeDictionary() {
    TIniFile ini(IniFileName());
    LargeDictionaryFile = ini.ReadString("Files", "Large Dictionary", DefaultLargeDictionary());
    if (!FileExists(LargeDictionaryFile)) {
        EnsureDicForm();
        TOpenDialog& dialog = DicForm->OpenDialog1;
        dialog.Title = "Select Large dictionary";
        dialog.InitialDir = ExeFolder;
        if (dialog.Execute()) {
            LargeDictionaryFile = dialog.FileName;
            PrepareDicIniFolder(ini.FileName());
            try {
                ini.WriteString("Files", "Large Dictionary", LargeDictionaryFile);
            } catch (const EInOutError& error) {
                // Only remembering the choice failed: the user's pick is still opened. The
                // report comes first, so that a failing open cannot hide it.
                UserInterface().ReportError(
                    EInOutError(std::string(error.what()) +
                                ": the chosen dictionary is used for this run but not remembered"));
            }
        }
    }
    OpenDictionary(LargeDictionaryFile);
}

bool TDic::ExcludeWord(const std::string& word) {
    bool excluded = false, flag5 = false, flag4 = false;
    if (!ContainsWord(word, excluded, flag5, flag4)) {
        return false;
    }
    // The scan stopped at the word found; setting the flag leaves the prefix count, and so the
    // decoding of every later entry, as it was.
    std::string_view entry = WordList.Get(ScanPosition);
    WordList.SetFirstByte(ScanPosition,
                          static_cast<unsigned char>(FirstByteValue(entry) | EntryExcluded));
    return true;
}

int TDic::ExcludeWordsOf(const std::string& fileName) {
    std::string text = ReadableText(ReadFileBytes(fileName));
    std::vector<std::string_view> words;
    ExtractTextWords(text, words, false);
    int excluded = 0;
    for (std::string_view word : words) {
        excluded += ExcludeWord(std::string(word)) ? 1 : 0;
    }
    return excluded;
}

void TDic::SaveToFile(const std::string& fileName) const {
    WriteFileReplacing(fileName, WordList.Lines());
}

TDicForm::TDicForm() {
    OpenDialog1.DefaultExt = "*.dic";
    OpenDialog1.Filter = "Dictionaries (*.dic)|*.dic|Text files (*.txt)|*.txt|Any file (*.*)|*.*";
    OpenDialog1.FilterIndex = 1;
    OpenDialog1.Title = "Select a dictionary";
}

std::unique_ptr<TDicForm> DicForm;

void EnsureDicForm() {
    if (!DicForm) {
        DicForm = std::make_unique<TDicForm>();
    }
}

void ReleaseDicForm() {
    DicForm.reset();
}

TDic* MainDictionary = nullptr;

void CreateMainDictionary() {
    if (!MainDictionary) {
        MainDictionary = new TDic();
    }
}
