// The searches of the digit-key index (DigitIndex.h): finding a key's window of ranks from the
// lead table and the samples, passing over the ranks of other tags, and decoding a rank's word
// from the list where it stands. Its build is in DigitIndexBuild.cpp.
#include "dictionary/index/DigitIndex.h"
#include "dictionary/index/RestartIndex.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "base/DigitKeys.h"
#include "base/Simd.h"
#include "dictionary/list/DicEntry.h"
#include "dictionary/list/StringList.h"

using namespace DigitKeys;

namespace {

// A decoded word's buffer grows with this much room to spare, so that most words need no second
// allocation.
constexpr std::size_t WordRoom = 64;
// The letters of an entry up to this long are copied as one block of this size.
constexpr std::size_t ShortCopy = 16;
// The entries before a candidate's in its group are read ahead at about this many bytes each
// (the 5-million-word test list averages 6) and the candidate's own, in lines of this size.
constexpr std::size_t EntryBytesBound = 10;
constexpr std::size_t LineFeedAndHeader = 6;
constexpr std::size_t CacheLineBytes = 64;

} // namespace

bool TDigitIndex::IsKey(std::string_view key) {
    return !key.empty() &&
           std::all_of(key.begin(), key.end(), [](char c) { return c >= '2' && c <= '9'; });
}

int TDigitIndex::CompareKey(std::string_view word, std::string_view key) {
    return CompareWordKey(word, key);
}

std::uint32_t TDigitIndex::LeadOf(std::uint64_t head) const {
    return LeadingDigits(head, LeadDigits);
}

void TDigitIndex::Window(std::string_view key, std::size_t& low, std::size_t& high) const {
    const std::uint64_t head = KeyHead(key, CodeOfDigit);
    // The samples of key's leading digits, found in the table; only they are searched.
    const std::uint32_t lead = LeadOf(head);
    WindowOf(head, LeadStarts[lead], LeadStarts[lead + 1], low, high);
}

void TDigitIndex::WindowOf(std::uint64_t head, std::uint32_t firstSample, std::uint32_t endSample,
                           std::size_t& low, std::size_t& high) const {
    const auto leadFirst = SampleHeads.begin() + firstSample;
    const auto leadEnd = SampleHeads.begin() + endSample;
    // Every rank before the last sample whose head is below key's lies below key; every rank
    // from the first sample whose head is above key's lies above it.
    const auto firstNotBelow = std::lower_bound(leadFirst, leadEnd, head);
    const auto firstAbove = std::upper_bound(firstNotBelow, leadEnd, head);
    low = firstNotBelow == SampleHeads.begin()
              ? 0
              : static_cast<std::size_t>(firstNotBelow - SampleHeads.begin() - 1) * SampleStep;
    high = firstAbove == SampleHeads.end()
               ? Count()
               : static_cast<std::size_t>(firstAbove - SampleHeads.begin()) * SampleStep;
}

std::uint8_t TDigitIndex::TagOf(std::string_view key) {
    return KeyTag(key, CodeOfDigit);
}

bool TDigitIndex::ReadKey(std::string_view key, std::uint64_t& head, std::uint8_t& tag) {
    if (key.empty()) {
        return false;
    }
    std::uint64_t keyHead = 0;
    std::uint64_t hash = TagHashStart;
    // The digits of the head, then any after them, which only the tag takes.
    const std::size_t headDigits = std::min<std::size_t>(key.size(), HeadDigits);
    int shift = HeadShift(0);
    for (std::size_t i = 0; i < headDigits; ++i, shift -= CodeBits) {
        const auto code = static_cast<std::uint8_t>(key[i] - '1');
        if (static_cast<std::uint8_t>(code - 1) > 7) {
            return false;
        }
        keyHead |= static_cast<std::uint64_t>(code) << shift;
        hash = NextTagHash(hash, code);
    }
    for (std::size_t i = headDigits; i < key.size(); ++i) {
        const auto code = static_cast<std::uint8_t>(key[i] - '1');
        if (static_cast<std::uint8_t>(code - 1) > 7) {
            return false;
        }
        hash = NextTagHash(hash, code);
    }
    head = keyHead;
    tag = TagOfHash(hash);
    return true;
}

std::size_t TDigitIndex::LowerBound(std::string_view key, std::string& word, unsigned char& header,
                                    bool& decoded) const {
    std::size_t low = 0, high = 0;
    Window(key, low, high);
    decoded = false;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        DecodeRank(middle, word, header);
        if (CompareWordKey(word, key) < 0) {
            low = middle + 1;
            decoded = false;
        } else {
            high = middle;
            decoded = true;
        }
    }
    return low;
}

bool TDigitIndex::HasKeyWithPrefix(std::string_view keyPrefix) const {
    if (keyPrefix.empty()) {
        return Count() > 0;
    }
    if (!IsKey(keyPrefix)) {
        return false;
    }
    std::string word;
    unsigned char header = 0;
    bool decoded = false;
    const std::size_t rank = LowerBound(keyPrefix, word, header, decoded);
    if (rank == Count()) {
        return false;
    }
    if (!decoded) {
        DecodeRank(rank, word, header);
    }
    return word.size() >= keyPrefix.size() &&
           CompareWordKey(std::string_view(word).substr(0, keyPrefix.size()), keyPrefix) == 0;
}

void TDigitIndex::DecodeRank(std::size_t rank, std::string& word, unsigned char& header) const {
    DecodePosition(PositionAt(rank), word, header);
}

std::uint32_t TDigitIndex::PositionAt(std::size_t rank) const {
    // Two neighbouring words hold any value, and a word of padding follows the last.
    const std::size_t bit = rank * PositionBits;
    const std::size_t at = bit / PackedWordBits;
    const unsigned offset = static_cast<unsigned>(bit % PackedWordBits);
    std::uint64_t value = PackedPositions[at] >> offset;
    if (offset + PositionBits > PackedWordBits) {
        value |= PackedPositions[at + 1] << (PackedWordBits - offset);
    }
    return static_cast<std::uint32_t>(value & ((std::uint64_t{1} << PositionBits) - 1));
}

void TDigitIndex::DecodePosition(std::uint32_t position, std::string& word,
                                 unsigned char& header) const {
    std::size_t cursor = 0;
    std::uint32_t start = 0, end = 0;
    LocateGroup(position, cursor, start, end);
    DecodeFromGroup(position, cursor, start, end, word, header);
}

void TDigitIndex::LocateGroup(std::uint32_t position, std::size_t& cursor,
                              std::uint32_t& restartStart, std::uint32_t& restartEnd) const {
    const std::uint32_t group = position / TStringList::GroupSize;
    RestartStarts->Pair(group, restartStart, restartEnd);
    cursor = List->StartOf(static_cast<int>(group * TStringList::GroupSize));
}

void TDigitIndex::DecodeFromGroup(std::uint32_t position, std::size_t cursor,
                                  std::uint32_t restartStart, std::uint32_t restartEnd,
                                  std::string& word, unsigned char& header) const {
    word.resize(DecodeInto(position, cursor, restartStart, restartEnd, word, header));
}

std::size_t TDigitIndex::DecodeInto(std::uint32_t position, std::size_t cursor,
                                    std::uint32_t restartStart, std::uint32_t restartEnd,
                                    std::string& room, unsigned char& header) const {
    std::string_view entry = List->Next(cursor);
    header = entry.empty() ? 0 : static_cast<unsigned char>(entry[0]);
    // The restart word: its kept letters, then, where the index keeps only some, the rest of
    // its entry's.
    const std::size_t kept = restartEnd - restartStart;
    const std::string_view rest =
        RestartWordsWhole ? std::string_view() : RestOfRestartWord(entry, kept);
    std::size_t length = kept + rest.size();
    if (room.size() < length + WordRoom) {
        room.resize(2 * length + WordRoom);
    }
    char* bytes = room.data();
    std::memcpy(bytes, RestartBytes + restartStart, kept);
    if (!rest.empty()) {
        std::memcpy(bytes + kept, rest.data(), rest.size());
    }
    const char* const lines = List->Lines().data();
    const std::size_t linesSize = List->Lines().size();
    for (std::uint32_t step = position % TStringList::GroupSize; step > 0; --step) {
#if WENDRAKE_USE_SSE2
        // An entry shorter than a vector, with a vector's bytes to read beyond its header: one
        // read finds its line feed, one copy takes its letters (the bytes beyond them land
        // beyond the word's length, where no later entry keeps a letter from).
        if (linesSize - cursor > SimdBytes) {
            const char* const start = lines + cursor;
            const unsigned size = FirstLineFeed(start);
            if (size < SimdBytes) {
                cursor += size + 1;
                if (size == 0) {
                    length = 0;
                    header = 0;
                    continue;
                }
                header = static_cast<unsigned char>(start[0]);
                const std::size_t shared = std::min<std::size_t>(header & EntryPrefixMask, length);
                length = shared + size - 1;
                if (room.size() < length + ShortCopy) {
                    room.resize(2 * length + WordRoom);
                    bytes = room.data();
                }
                std::memcpy(bytes + shared, start + 1, ShortCopy);
                continue;
            }
        }
#endif
        entry = List->Next(cursor);
        if (entry.empty()) {
            length = 0;
            header = 0;
            continue;
        }
        header = static_cast<unsigned char>(entry[0]);
        const std::size_t shared = std::min<std::size_t>(header & EntryPrefixMask, length);
        length = shared + entry.size() - 1;
        if (room.size() < length + ShortCopy) {
            room.resize(2 * length + WordRoom);
            bytes = room.data();
        }
        // A short entry's letters are copied ShortCopy bytes at once, as above.
        const char* letters = entry.data() + 1;
        if (entry.size() - 1 <= ShortCopy &&
            lines + linesSize - letters >= std::ptrdiff_t{ShortCopy}) {
            std::memcpy(bytes + shared, letters, ShortCopy);
        } else {
            std::memcpy(bytes + shared, letters, entry.size() - 1);
        }
    }
    return length;
}

void TDigitIndex::FindWords(std::span<const std::string_view> keys, TWordsFound& found) const {
    found.Words.clear();
    found.Bytes.clear();
    found.Candidates.clear();
    FindWindows(keys, found);
    FindCandidates(found);
    DecodeCandidates(keys, found);
}

void TDigitIndex::FindWindows(std::span<const std::string_view> keys, TWordsFound& found) const {
    found.Windows.resize(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        TWordsFound::TWindow& window = found.Windows[k];
        window.IsKey = ReadKey(keys[k], window.Head, window.Tag);
        if (window.IsKey) {
            // The row of the key's leading digits, until the next step reads it.
            window.FirstSample = LeadOf(window.Head);
            __builtin_prefetch(&LeadStarts[window.FirstSample]);
        }
    }
    for (TWordsFound::TWindow& window : found.Windows) {
        if (window.IsKey) {
            const std::uint32_t lead = window.FirstSample;
            window.FirstSample = LeadStarts[lead];
            window.EndSample = LeadStarts[lead + 1];
            __builtin_prefetch(SampleHeads.data() + window.FirstSample);
        }
    }
    for (TWordsFound::TWindow& window : found.Windows) {
        if (!window.IsKey) {
            continue;
        }
        WindowOf(window.Head, window.FirstSample, window.EndSample, window.Low, window.High);
        if (window.Low < window.High) {
            __builtin_prefetch(Tags.data() + window.Low);
            __builtin_prefetch(PackedPositions.data() + window.Low * PositionBits / PackedWordBits);
            __builtin_prefetch(PackedPositions.data() +
                               (window.High - 1) * PositionBits / PackedWordBits + 1);
        }
    }
}

void TDigitIndex::FindCandidates(TWordsFound& found) const {
    for (std::size_t k = 0; k < found.Windows.size(); ++k) {
        const TWordsFound::TWindow& window = found.Windows[k];
        if (!window.IsKey) {
            continue;
        }
        const auto add = [&found, k](std::size_t rank) {
            found.Candidates.push_back(
                {static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(rank), 0, 0, 0});
        };
        std::size_t rank = window.Low;
#if WENDRAKE_USE_SSE2
        // Sixteen tags at a time, most of them other keys'.
        const __m128i tag = _mm_set1_epi8(static_cast<char>(window.Tag));
        for (; window.High - rank >= SimdBytes; rank += SimdBytes) {
            const __m128i tags = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&Tags[rank]));
            for (auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(tags, tag)));
                 same != 0; same &= same - 1) {
                add(rank + static_cast<std::size_t>(std::countr_zero(same)));
            }
        }
#endif
        for (; rank < window.High; ++rank) {
            if (Tags[rank] == window.Tag) {
                add(rank);
            }
        }
    }
    for (TWordsFound::TCandidate& candidate : found.Candidates) {
        candidate.Position = PositionAt(candidate.Position);
    }
    const char* lines = List->Lines().data();
    for (TWordsFound::TCandidate& candidate : found.Candidates) {
        LocateGroup(candidate.Position, candidate.Cursor, candidate.RestartStart,
                    candidate.RestartEnd);
        __builtin_prefetch(RestartBytes + candidate.RestartStart);
        // The entries up to the candidate's, an estimate of their length at most.
        const std::size_t reach = (candidate.Position % TStringList::GroupSize) * EntryBytesBound +
                                  EntryBytesBound + LineFeedAndHeader;
        for (std::size_t at = 0; at < reach; at += CacheLineBytes) {
            __builtin_prefetch(lines + candidate.Cursor + at);
        }
    }
}

void TDigitIndex::DecodeCandidates(std::span<const std::string_view> keys,
                                   TWordsFound& found) const {
    unsigned char header = 0;
    // Each word is decoded into the scratch room, which keeps its size from one to the next.
    for (const TWordsFound::TCandidate& candidate : found.Candidates) {
        const std::size_t length =
            DecodeInto(candidate.Position, candidate.Cursor, candidate.RestartStart,
                       candidate.RestartEnd, found.Scratch, header);
        const std::string_view word(found.Scratch.data(), length);
        if (CompareKey(word, keys[candidate.Key]) == 0) {
            found.Words.push_back({candidate.Key, static_cast<std::uint32_t>(found.Bytes.size()),
                                   static_cast<std::uint32_t>(word.size()), candidate.Position,
                                   header});
            found.Bytes.append(word);
        }
    }
}

std::size_t TDigitIndex::MemoryUsed() const {
    return OwnRestartWords.capacity() + OwnRestartStarts.MemoryUsed() +
           PackedPositions.capacity() * sizeof(std::uint64_t) + Tags.capacity() +
           SampleHeads.capacity() * sizeof(std::uint64_t) +
           LeadStarts.capacity() * sizeof(std::uint32_t);
}

std::size_t TDigitIndex::TWordsFound::MemoryUsed() const {
    return Words.capacity() * sizeof(TWord) + Bytes.capacity() +
           Windows.capacity() * sizeof(TWindow) + Candidates.capacity() * sizeof(TCandidate) +
           Scratch.capacity();
}
