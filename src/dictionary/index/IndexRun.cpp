#include "IndexRun.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/Simd.h"

namespace {

bool IsLetter(unsigned char c) {
    return c >= 'a' && c <= 'z';
}

// Entries of prefix count 0 with this many letters or more are read where they stand: one word
// of a list may be as large as the list, and a copy would double what indexing holds.
constexpr std::size_t ReadInPlaceFrom = std::size_t{1} << 16;

// The bytes that one vector compare reads: an entry's header and up to fifteen letters, or its
// letters and the line feed after them.
constexpr std::size_t VectorBytes = SimdBytes;

// The bytes a word buffer keeps beyond its word, so that a vector store of letters fits.
constexpr std::size_t WordSlack = VectorBytes;

// The room buffer needs for needed bytes: an eighth more, so that growing by steps costs little,
// and no more, as one word of a damaged list may be as large as the whole list.
std::size_t GrownSize(std::size_t needed) {
    return needed + needed / 8 + WordSlack;
}

// Whether own letters of letterCount after a word's prefix follow oldTail, the tail letters
// of the previous word after the same prefix, whose first letter equals theirs.
bool LettersFollow(const char* letters, std::size_t letterCount, const char* oldTail,
                   std::size_t tail) {
    const std::size_t shorter = std::min(letterCount, tail);
    std::size_t same = 0;
    while (same < shorter && letters[same] == oldTail[same]) {
        ++same;
    }
    return same < shorter ? static_cast<unsigned char>(letters[same]) >
                                static_cast<unsigned char>(oldTail[same])
                          : letterCount >= tail;
}

// The decoding of one run: with Measure the restart words' starts are added to the layout as the
// words come; without, every restart word is copied to the place that the layout holds for it.
// A reader lives in one function's frame and every member is inlined there, so that what it
// changes for every entry stays in registers: a store through a byte pointer could alias anything
// reachable from elsewhere, and the loop would reload it after each entry.
template <bool Measure> class TEntryReader {
public:
    [[gnu::always_inline]] TEntryReader(const char* at, const char* linesEnd, int i, TIndexRun& run,
                                        TRestartIndex& layout)
        : At(at), LinesEnd(linesEnd), I(i), Ascending(run.Ascending),
          MaxWordLength(run.MaxWordLength), Buffer(run.Word), WordBuffer(run.Word.data()),
          Word(run.WordAt != nullptr ? run.WordAt : WordBuffer), WordLength(run.WordLength),
          RestartWords(layout.Usable && !Measure ? layout.Words.data() : nullptr), Run(run),
          Layout(layout) {
        run.FirstIndex = i;
    }

    // Where the list goes on far enough, an entry's first sixteen bytes show its line feed, and
    // the same bytes after the header are the decoded letters, stored at once. Entries of
    // fifteen letters or more, and empty ones, take the general way.
    [[gnu::always_inline]] void ReadShortEntries(const char* stopAt) {
#if WENDRAKE_USE_SSE2
        const char* const quickEnd =
            LinesEnd - std::min<std::ptrdiff_t>(LinesEnd - At, std::ptrdiff_t{VectorBytes});
        while (At < quickEnd) { // each step moves At past the entry it decodes
            if (At >= stopAt && StartsRun(At)) [[unlikely]] {
                break;
            }
            // 0 for an empty entry, VectorBytes for a long one.
            const unsigned lineEnd = FirstLineFeed(At);
            // After a word read in place the next one is put together in the buffer again.
            if ((lineEnd - 1 >= VectorBytes - 1) | (Word != WordBuffer)) [[unlikely]] {
                DecodeAny();
            } else {
                const __m128i own = _mm_loadu_si128(reinterpret_cast<const __m128i*>(At + 1));
                Decode(lineEnd - 1, [this, own](std::size_t kept, const char*, std::size_t) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(WordBuffer + kept), own);
                });
            }
            ++I;
        }
#else
        static_cast<void>(stopAt);
#endif
    }

    [[gnu::always_inline]] void ReadAnyEntries(const char* stopAt) {
        while (At < LinesEnd && !(At >= stopAt && StartsRun(At))) {
            DecodeAny();
            ++I;
        }
    }

    [[gnu::always_inline]] void Finish() {
        if constexpr (Measure) {
            if (Layout.Usable) {
                Layout.Starts.PushBack(static_cast<std::uint32_t>(Measured));
            }
        }
        Run.EndIndex = I;
        Run.Ascending = Ascending;
        Run.Fits = Fits;
        Run.MaxWordLength = MaxWordLength;
        Run.WordLength = WordLength;
        Run.WordAt = Word != WordBuffer ? Word : nullptr;
    }

private:
    // Any entry: its line feed is searched for, and its letters copied as many as they are.
    [[gnu::always_inline]] void DecodeAny() {
        const char* const letters = At + 1;
        if (*At == '\n') {
            At = letters; // an empty entry: no word, and the list is out of order
            Ascending = false;
            return;
        }
        const auto letterCount = static_cast<std::size_t>(
            static_cast<const char*>(
                std::memchr(letters, '\n', static_cast<std::size_t>(LinesEnd - letters))) -
            letters);
        Decode(letterCount, [this](std::size_t kept, const char* from, std::size_t length) {
            StoreLetters(kept, from, length);
        });
    }

    // Entry I, at At, of letterCount letters: its word is decoded over the previous one, whose
    // bytes from the prefix on store puts in place.
    template <typename TStore>
    [[gnu::always_inline]] void Decode(std::size_t letterCount, TStore store) {
        const char* const letters = At + 1;
        const std::size_t prefixCount = static_cast<unsigned char>(*At) & EntryPrefixMask;
        MaxWordLength = std::max(MaxWordLength, letterCount + prefixCount);
        if (prefixCount == 0) [[unlikely]] {
            if (letterCount > 0 && IsLetter(static_cast<unsigned char>(letters[0]))) {
                Run.LetterStarts.emplace_back(I, static_cast<unsigned char>(letters[0]));
            }
        }
        const std::size_t kept = std::min(prefixCount, WordLength);
        CheckOrder(kept, letters, letterCount);
        store(kept, letters, letterCount);
        WordLength = kept + letterCount;
        if (I % TStringList::GroupSize == 0) [[unlikely]] {
            NoteRestart(kept, letterCount);
        }
        At = letters + letterCount + 1;
    }

    // The word is below the previous one exactly when its own letters are below the previous
    // word's letters after the prefix. In a well-formed list the first own letter already tells:
    // it follows the prefix where the two words part, and only a longer word goes on after its
    // whole predecessor. The first letter is a line feed when there is none.
    [[gnu::always_inline]] void CheckOrder(std::size_t kept, const char* letters,
                                           std::size_t letterCount) {
        const auto ownFirst = static_cast<unsigned char>(letters[0]);
        const auto oldFirst = static_cast<unsigned char>(Word[kept]);
        if ((kept < WordLength) & ((ownFirst <= oldFirst) | (letterCount == 0))) [[unlikely]] {
            if (letterCount == 0 || ownFirst < oldFirst) {
                Ascending = false;
            } else if (Ascending) {
                Ascending = LettersFollow(letters, letterCount, Word + kept, WordLength - kept);
            }
        }
    }

    // Puts the letters after the kept prefix in the buffer, or takes a long word where it stands.
    [[gnu::always_inline]] void StoreLetters(std::size_t kept, const char* from,
                                             std::size_t length) {
        if (kept == 0 && length >= ReadInPlaceFrom) {
            Word = from;
            return;
        }
        if (Word != WordBuffer) {
            std::memcpy(WordBuffer, Word, kept); // at most 15 bytes, and the buffer holds 64
            Word = WordBuffer;
        }
        if (kept + length + WordSlack > Buffer.size()) {
            Buffer.resize(GrownSize(kept + length + WordSlack));
            WordBuffer = Buffer.data();
            Word = WordBuffer;
        }
        std::memcpy(WordBuffer + kept, from, length);
    }

    // The restart word just decoded, of kept letters from the word before and letterCount of its
    // own: measured, or copied to its place.
    [[gnu::always_inline]] void NoteRestart(std::size_t kept, std::size_t letterCount) {
        const auto restart = static_cast<std::size_t>(I / TStringList::GroupSize);
        const std::size_t stored =
            Layout.Whole ? WordLength : kept + std::min(letterCount, RestartOwnLetters);
        if constexpr (Measure) {
            if (Layout.Usable) {
                Layout.Starts.PushBack(static_cast<std::uint32_t>(Measured));
                Measured += stored;
                Layout.Usable =
                    Measured <= std::numeric_limits<std::uint32_t>::max() - RestartWordsPadding;
            }
        } else if (RestartWords != nullptr) {
            const std::uint32_t place = Layout.Starts[restart];
            if (Layout.Starts[restart + 1] - place == stored) {
                std::memcpy(RestartWords + place, Word, stored);
            } else {
                Fits = false;
            }
        }
    }

    const char* At;
    const char* const LinesEnd;
    int I;
    std::uint64_t Measured = 0;
    bool Ascending;
    bool Fits = true;
    std::size_t MaxWordLength;
    std::string& Buffer;
    char* WordBuffer;
    // The previous word: in WordBuffer, or the letters of a long entry in the list
    // (ReadInPlaceFrom).
    const char* Word;
    std::size_t WordLength;
    char* const RestartWords;
    TIndexRun& Run;
    TRestartIndex& Layout;
};

} // namespace

const char* FindRunStart(const char* from, const char* const linesEnd) {
    if (from >= linesEnd || StartsRun(from)) {
        return from;
    }
    // An entry starts after every line feed; the last byte is a line feed and starts nothing.
    const char* at = from;
#if WENDRAKE_USE_SSE2
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i prefixMask = _mm_set1_epi8(static_cast<char>(EntryPrefixMask));
    // Each step reads VectorBytes bytes and the ones after them, and the last byte is no start.
    while (linesEnd - at > static_cast<std::ptrdiff_t>(VectorBytes + 1)) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
        // A line feed never has prefix count 0, so an empty entry is never taken.
        const __m128i hits =
            _mm_and_si128(_mm_cmpeq_epi8(bytes, lineFeed),
                          _mm_cmpeq_epi8(_mm_and_si128(next, prefixMask), _mm_setzero_si128()));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0) {
            return at + std::countr_zero(mask) + 1;
        }
        at += VectorBytes;
    }
#endif
    for (; at + 1 < linesEnd; ++at) {
        if (*at == '\n' && StartsRun(at + 1)) {
            return at + 1;
        }
    }
    return linesEnd;
}

void ReadIndexRun(const char* at, const char* stopAt, const char* linesEnd, int i, TIndexRun& run,
                  TRestartIndex& layout) {
    TEntryReader<false> reader(at, linesEnd, i, run, layout);
    reader.ReadShortEntries(stopAt);
    reader.ReadAnyEntries(stopAt);
    reader.Finish();
}

void MeasureRestartWords(const char* at, const char* linesEnd, TIndexRun& run,
                         TRestartIndex& layout) {
    TEntryReader<true> reader(at, linesEnd, 0, run, layout);
    reader.ReadShortEntries(linesEnd);
    reader.ReadAnyEntries(linesEnd);
    reader.Finish();
}
