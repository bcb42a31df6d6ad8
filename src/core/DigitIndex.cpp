#include "DigitIndex.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

#include "Parallel.h"
#include "StringList.h"
#include "UDict.h"

namespace {

constexpr std::size_t SampleStep = 16;
constexpr int HeadDigits = 16;

// For each byte: its keypad digit less '1' (1 to 8), or 0 for a byte outside a to z. The codes
// order as the digits do, and 0 below them all stands for the end of a key.
constexpr std::array<std::uint8_t, 256> LetterCodes = [] {
    std::array<std::uint8_t, 256> codes{};
    constexpr std::string_view keys[] = {"abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz"};
    for (std::uint8_t key = 0; key < 8; ++key) {
        for (char letter : keys[key]) {
            codes[static_cast<unsigned char>(letter)] = static_cast<std::uint8_t>(key + 1);
        }
    }
    return codes;
}();

std::uint8_t CodeOfLetter(char c) {
    return LetterCodes[static_cast<unsigned char>(c)];
}

std::uint8_t CodeOfDigit(char digit) {
    return static_cast<std::uint8_t>(digit - '1');
}

// The first sixteen codes of a key, four bits each, the first highest: keys that differ within
// their first sixteen digits compare as their heads do. codeOf gives the code of one element.
template <typename TCodeOf> std::uint64_t KeyHead(std::string_view text, TCodeOf codeOf) {
    std::uint64_t head = 0;
    const std::size_t digits = std::min<std::size_t>(text.size(), HeadDigits);
    for (std::size_t i = 0; i < digits; ++i) {
        head |= static_cast<std::uint64_t>(codeOf(text[i])) << (60 - 4 * i);
    }
    return head;
}

// A head that holds sixteen digits may stand for keys that go on differently after them.
bool HeadIsFull(std::uint64_t head) {
    return (head & 0xF) != 0;
}

// The order of word's key against key: below 0, 0 or above 0. REQUIRES: word holds only a to z.
int CompareWordKey(std::string_view word, std::string_view key) {
    const std::size_t shorter = std::min(word.size(), key.size());
    for (std::size_t i = 0; i < shorter; ++i) {
        const int difference = CodeOfLetter(word[i]) - CodeOfDigit(key[i]);
        if (difference != 0) {
            return difference;
        }
    }
    return word.size() < key.size() ? -1 : word.size() > key.size() ? 1 : 0;
}

// A byte drawn from a whole key, codes given by codeOf, so that a search for one key passes over
// nearly every other key without decoding its word.
constexpr std::uint64_t TagHashStart = 0xcbf29ce484222325ULL;

std::uint64_t NextTagHash(std::uint64_t hash, std::uint8_t code) {
    return (hash ^ code) * 0x100000001b3ULL;
}

template <typename TCodeOf> std::uint8_t KeyTag(std::string_view text, TCodeOf codeOf) {
    std::uint64_t hash = TagHashStart;
    for (char c : text) {
        hash = NextTagHash(hash, codeOf(c));
    }
    return static_cast<std::uint8_t>(hash >> 56);
}

struct TRecord {
    std::uint64_t Head;
    std::uint32_t Position;
    std::uint8_t Tag;
};

// The bucket of a head for the first pass: its first four digits as a number in base 9.
constexpr int BucketDigits = 4;
constexpr std::size_t Buckets = 9 * 9 * 9 * 9;

std::size_t BucketOf(std::uint64_t head) {
    std::size_t bucket = 0;
    for (int digit = 0; digit < BucketDigits; ++digit) {
        bucket = bucket * 9 + ((head >> (60 - 4 * digit)) & 0xF);
    }
    return bucket;
}

// Lists of this many entries or more are indexed on several threads.
constexpr std::size_t ParallelFrom = 1 << 17;

// Sorts the records of all parts, taken in order, by head, keeping the order of records with
// equal heads (their positions rise): each part deals its records into buckets by their first
// digits, and each bucket is sorted on its own, on several threads for a large list.
std::vector<TRecord> SortByHead(std::vector<std::vector<TRecord>>& parts) {
    auto byHead = [](const TRecord& a, const TRecord& b) {
        return a.Head != b.Head ? a.Head < b.Head : a.Position < b.Position;
    };
    const std::size_t runs = parts.size();
    std::size_t total = 0;
    for (const std::vector<TRecord>& part : parts) {
        total += part.size();
    }
    // Fewer records than buckets, as in a small dictionary: one sort costs less than the buckets'
    // own counts, which a run of one request would otherwise pay for at its start.
    if (total < Buckets) {
        std::vector<TRecord> all;
        all.reserve(total);
        for (std::vector<TRecord>& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
            std::vector<TRecord>().swap(part);
        }
        std::sort(all.begin(), all.end(), byHead);
        return all;
    }
    // counts[bucket * runs + run]: where run's records of bucket go.
    std::vector<std::size_t> counts(Buckets * runs + 1, 0);
    RunInParallel(runs, [&](std::size_t run) {
        for (const TRecord& record : parts[run]) {
            ++counts[BucketOf(record.Head) * runs + run + 1];
        }
    });
    for (std::size_t i = 1; i < counts.size(); ++i) {
        counts[i] += counts[i - 1];
    }
    std::vector<TRecord> dealt(counts.back());
    RunInParallel(runs, [&](std::size_t run) {
        std::vector<std::size_t> next(Buckets);
        for (std::size_t bucket = 0; bucket < Buckets; ++bucket) {
            next[bucket] = counts[bucket * runs + run];
        }
        for (const TRecord& record : parts[run]) {
            dealt[next[BucketOf(record.Head)]++] = record;
        }
        std::vector<TRecord>().swap(parts[run]);
    });
    const std::size_t chunks =
        dealt.size() >= ParallelFrom ? std::min<std::size_t>(Workers(), 8) : 1;
    RunInParallel(chunks, [&](std::size_t chunk) {
        for (std::size_t bucket = chunk; bucket < Buckets; bucket += chunks) {
            std::sort(dealt.begin() + static_cast<std::ptrdiff_t>(counts[bucket * runs]),
                      dealt.begin() + static_cast<std::ptrdiff_t>(counts[(bucket + 1) * runs]),
                      byHead);
        }
    });
    return dealt;
}

} // namespace

char StandardKeypadDigit(unsigned char letter) {
    const std::uint8_t code = LetterCodes[letter];
    return code == 0 ? '\0' : static_cast<char>('1' + code);
}

void TDigitIndex::Build(const TDic& dictionary) {
    const TStringList& list = dictionary.WordList;
    const std::size_t count = static_cast<std::size_t>(list.Count());
    if (count > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("The word list is too large to index");
    }
    List = &list;
    // In an ascending list a word's repeats follow it, and within one key the list's order is
    // the words' order, so the position decides between words of the same key.
    const bool ascending = dictionary.HasRestartIndex();
    std::string().swap(OwnRestartWords);
    OwnRestartStarts.Clear();
    RestartWordsWhole = !ascending || dictionary.RestartWordsAreWhole();
    if (ascending) {
        RestartBytes = dictionary.RestartWordBytes().data();
        RestartStarts = &dictionary.RestartWordStarts();
    } else {
        OwnRestartStarts.Reserve(count / TStringList::GroupSize + 2);
    }

    // The records of the positions first to end - 1, in list order. A run that starts past the
    // list's start takes its first word from the restart index, so runs may be read at once.
    auto generate = [&](std::size_t first, std::size_t end, std::vector<TRecord>& records) {
        if (first >= end) {
            return;
        }
        records.reserve(end - first);
        // The key's state after each of the first letters of the current word (its head, its
        // tag's hash, whether every letter so far is a to z): a word shares the states of the up
        // to fifteen letters it shares with the word before it, so only its own letters are read.
        constexpr std::size_t Kept = EntryPrefixMask + 1;
        std::uint64_t heads[Kept + 1] = {};
        std::uint64_t hashes[Kept + 1] = {TagHashStart};
        bool keyed[Kept + 1] = {true};
        std::string word;
        std::size_t cursor = list.StartOf(static_cast<int>(first));
        for (std::size_t position = first; position < end; ++position) {
            const std::string_view entry = list.Next(cursor);
            std::size_t kept = 0;
            bool repeat = false;
            if (position == first && first > 0) {
                unsigned char header = 0;
                DecodePosition(static_cast<std::uint32_t>(position - 1), word, header);
                const std::string previous = word;
                DecodePosition(static_cast<std::uint32_t>(position), word, header);
                repeat = !previous.empty() && word == previous;
            } else if (entry.empty()) {
                word.clear();
            } else {
                const std::string_view own = entry.substr(1);
                kept = std::min<std::size_t>(static_cast<unsigned char>(entry[0]) & EntryPrefixMask,
                                             word.size());
                repeat = !word.empty() && own == std::string_view(word).substr(kept);
                word.resize(kept);
                word.append(own);
            }
            if (!ascending && position % TStringList::GroupSize == 0) {
                if (OwnRestartWords.size() + word.size() >
                    std::numeric_limits<std::uint32_t>::max()) {
                    throw std::length_error("The word list is too large to index");
                }
                OwnRestartStarts.PushBack(static_cast<std::uint32_t>(OwnRestartWords.size()));
                OwnRestartWords.append(word);
            }
            const std::size_t length = word.size();
            std::uint64_t head = heads[kept];
            std::uint64_t hash = hashes[kept];
            bool allKeyed = keyed[kept];
            for (std::size_t i = kept; i < length; ++i) {
                const std::uint8_t code = CodeOfLetter(word[i]);
                if (i < HeadDigits) {
                    head |= static_cast<std::uint64_t>(code) << (60 - 4 * i);
                }
                hash = NextTagHash(hash, code);
                allKeyed = allKeyed && code != 0;
                if (i < Kept) {
                    heads[i + 1] = head;
                    hashes[i + 1] = hash;
                    keyed[i + 1] = allKeyed;
                }
            }
            if (length == 0 || (ascending && repeat) || !allKeyed) {
                continue;
            }
            records.push_back({head, static_cast<std::uint32_t>(position),
                               static_cast<std::uint8_t>(hash >> 56)});
        }
    };
    // A large ascending list is read in runs of whole groups on several threads.
    std::size_t runs = 1;
    if (ascending && count >= ParallelFrom) {
        runs = std::max<std::size_t>(1, std::min<std::size_t>(Workers(), 8));
    }
    std::vector<std::vector<TRecord>> parts(runs);
    const std::size_t groups = (count + TStringList::GroupSize - 1) / TStringList::GroupSize;
    RunInParallel(runs, [&](std::size_t run) {
        const std::size_t first = groups * run / runs * TStringList::GroupSize;
        const std::size_t end = std::min(count, groups * (run + 1) / runs * TStringList::GroupSize);
        generate(first, std::max(first, end), parts[run]);
    });
    if (!ascending) {
        OwnRestartStarts.PushBack(static_cast<std::uint32_t>(OwnRestartWords.size()));
        RestartBytes = OwnRestartWords.data();
        RestartStarts = &OwnRestartStarts;
    }

    std::vector<TRecord> records = SortByHead(parts);
    // Records of one head are in list order. Where the head does not tell the whole key, or
    // where the list's order is not the words' order, they are ordered by key and word, and a
    // repeated word keeps its first entry only.
    std::vector<std::uint32_t> positions;
    std::vector<std::uint8_t> tags;
    tags.reserve(records.size());
    std::vector<std::uint64_t> sampleHeads;
    positions.reserve(records.size());
    sampleHeads.reserve(records.size() / SampleStep + 1);
    auto keep = [&](const TRecord& record) {
        if (positions.size() % SampleStep == 0) {
            sampleHeads.push_back(record.Head);
        }
        positions.push_back(record.Position);
        tags.push_back(record.Tag);
    };
    struct TTied {
        std::string Key;
        std::string Word;
        std::uint32_t Position;
        std::uint8_t Tag;
    };
    std::vector<TTied> tied;
    unsigned char header = 0;
    for (std::size_t first = 0; first < records.size();) {
        std::size_t last = first + 1;
        while (last < records.size() && records[last].Head == records[first].Head) {
            ++last;
        }
        if (last - first == 1 || (ascending && !HeadIsFull(records[first].Head))) {
            for (std::size_t i = first; i < last; ++i) {
                keep(records[i]);
            }
        } else {
            tied.clear();
            for (std::size_t i = first; i < last; ++i) {
                TTied& entry = tied.emplace_back();
                DecodePosition(records[i].Position, entry.Word, header);
                entry.Key.resize(entry.Word.size());
                std::transform(entry.Word.begin(), entry.Word.end(), entry.Key.begin(),
                               [](char c) { return static_cast<char>('1' + CodeOfLetter(c)); });
                entry.Position = records[i].Position;
                entry.Tag = records[i].Tag;
            }
            std::sort(tied.begin(), tied.end(), [](const TTied& a, const TTied& b) {
                return std::tie(a.Key, a.Word, a.Position) < std::tie(b.Key, b.Word, b.Position);
            });
            for (std::size_t i = 0; i < tied.size(); ++i) {
                if (i == 0 || tied[i].Word != tied[i - 1].Word) {
                    keep({records[first].Head, tied[i].Position, tied[i].Tag});
                }
            }
        }
        first = last;
    }
    SampleHeads.swap(sampleHeads);
    // The table of leading digits has about as many rows as there are samples, up to 9^6.
    LeadDigits = 0;
    for (std::size_t rows = 9; LeadDigits < 6 && rows <= SampleHeads.size(); rows *= 9) {
        ++LeadDigits;
    }
    std::uint32_t rows = 1;
    for (unsigned digit = 0; digit < LeadDigits; ++digit) {
        rows *= 9;
    }
    std::vector<std::uint32_t> leadStarts(rows + 1);
    std::size_t sample = 0;
    for (std::uint32_t lead = 0; lead <= rows; ++lead) {
        while (sample < SampleHeads.size() && LeadOf(SampleHeads[sample]) < lead) {
            ++sample;
        }
        leadStarts[lead] = static_cast<std::uint32_t>(sample);
    }
    LeadStarts.swap(leadStarts);
    Tags.swap(tags);
    // Each position takes as many bits as the largest needs.
    PositionBits = static_cast<unsigned>(std::max<int>(std::bit_width(count), 1));
    std::vector<std::uint64_t> packed((positions.size() * PositionBits + 63) / 64 + 1);
    for (std::size_t rank = 0; rank < positions.size(); ++rank) {
        const std::size_t bit = rank * PositionBits;
        const unsigned offset = static_cast<unsigned>(bit % 64);
        packed[bit / 64] |= static_cast<std::uint64_t>(positions[rank]) << offset;
        if (offset + PositionBits > 64) {
            packed[bit / 64 + 1] |= static_cast<std::uint64_t>(positions[rank]) >> (64 - offset);
        }
    }
    PackedPositions.swap(packed);
    RankCount = positions.size();
}

bool TDigitIndex::IsKey(std::string_view key) {
    return !key.empty() &&
           std::all_of(key.begin(), key.end(), [](char c) { return c >= '2' && c <= '9'; });
}

int TDigitIndex::CompareKey(std::string_view word, std::string_view key) {
    return CompareWordKey(word, key);
}

std::uint32_t TDigitIndex::LeadOf(std::uint64_t head) const {
    std::uint32_t lead = 0;
    for (unsigned digit = 0; digit < LeadDigits; ++digit) {
        lead = lead * 9 + static_cast<std::uint32_t>((head >> (60 - 4 * digit)) & 0xF);
    }
    return lead;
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
    const std::size_t at = bit / 64;
    const unsigned offset = static_cast<unsigned>(bit % 64);
    std::uint64_t value = PackedPositions[at] >> offset;
    if (offset + PositionBits > 64) {
        value |= PackedPositions[at + 1] << (64 - offset);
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
    std::string_view entry = List->Next(cursor);
    // The restart word: its kept letters, then, where the index keeps only some, the rest of
    // its entry's.
    const std::size_t kept = restartEnd - restartStart;
    const std::string_view rest =
        RestartWordsWhole ? std::string_view() : RestOfRestartWord(entry, kept);
    std::size_t length = kept + rest.size();
    if (word.size() < length + 64) {
        word.resize(2 * length + 64);
    }
    char* bytes = word.data();
    std::memcpy(bytes, RestartBytes + restartStart, kept);
    if (!rest.empty()) {
        std::memcpy(bytes + kept, rest.data(), rest.size());
    }
    for (std::uint32_t step = position % TStringList::GroupSize; step > 0; --step) {
        entry = List->Next(cursor);
        if (entry.empty()) {
            length = 0;
            continue;
        }
        const std::size_t kept =
            std::min<std::size_t>(static_cast<unsigned char>(entry[0]) & EntryPrefixMask, length);
        length = kept + entry.size() - 1;
        if (word.size() < length) {
            word.resize(2 * length + 64);
            bytes = word.data();
        }
        std::memcpy(bytes + kept, entry.data() + 1, entry.size() - 1);
    }
    word.resize(length);
    header = entry.empty() ? 0 : static_cast<unsigned char>(entry[0]);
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
        window.IsKey = IsKey(keys[k]);
        if (window.IsKey) {
            window.Head = KeyHead(keys[k], CodeOfDigit);
            window.Tag = TagOf(keys[k]);
            __builtin_prefetch(&LeadStarts[LeadOf(window.Head)]);
        }
    }
    for (TWordsFound::TWindow& window : found.Windows) {
        if (window.IsKey) {
            const std::uint32_t lead = LeadOf(window.Head);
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
            __builtin_prefetch(PackedPositions.data() + window.Low * PositionBits / 64);
            __builtin_prefetch(PackedPositions.data() + (window.High - 1) * PositionBits / 64 + 1);
        }
    }
}

void TDigitIndex::FindCandidates(TWordsFound& found) const {
    for (std::size_t k = 0; k < found.Windows.size(); ++k) {
        const TWordsFound::TWindow& window = found.Windows[k];
        if (!window.IsKey) {
            continue;
        }
        for (std::size_t rank = window.Low; rank < window.High; ++rank) {
            if (Tags[rank] == window.Tag) {
                found.Candidates.push_back(
                    {static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(rank), 0, 0, 0});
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
        const std::size_t reach = (candidate.Position % TStringList::GroupSize) * 10 + 16;
        for (std::size_t at = 0; at < reach; at += 64) {
            __builtin_prefetch(lines + candidate.Cursor + at);
        }
    }
}

void TDigitIndex::DecodeCandidates(std::span<const std::string_view> keys,
                                   TWordsFound& found) const {
    unsigned char header = 0;
    for (const TWordsFound::TCandidate& candidate : found.Candidates) {
        DecodeFromGroup(candidate.Position, candidate.Cursor, candidate.RestartStart,
                        candidate.RestartEnd, found.Scratch, header);
        if (CompareKey(found.Scratch, keys[candidate.Key]) == 0) {
            found.Words.push_back({candidate.Key, static_cast<std::uint32_t>(found.Bytes.size()),
                                   static_cast<std::uint32_t>(found.Scratch.size()), header});
            found.Bytes.append(found.Scratch);
        }
    }
}

std::size_t TDigitIndex::MemoryUsed() const {
    return OwnRestartWords.capacity() + OwnRestartStarts.MemoryUsed() +
           PackedPositions.capacity() * sizeof(std::uint64_t) + Tags.capacity() +
           SampleHeads.capacity() * sizeof(std::uint64_t) +
           LeadStarts.capacity() * sizeof(std::uint32_t);
}
