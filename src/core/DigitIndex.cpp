#include "DigitIndex.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <tuple>
#include <utility>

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
template <typename TCodeOf> std::uint8_t KeyTag(std::string_view text, TCodeOf codeOf) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (char c : text) {
        hash = (hash ^ codeOf(c)) * 0x100000001b3ULL;
    }
    return static_cast<std::uint8_t>(hash >> 56);
}

struct TRecord {
    std::uint64_t Head;
    std::uint32_t Position;
    std::uint8_t Tag;
};

// Sorts records by head, keeping the order of records with equal heads: sixteen bits a pass,
// with a pass left out where every record has the same bits.
void SortByHead(std::vector<TRecord>& records) {
    std::vector<TRecord> other(records.size());
    std::vector<std::uint32_t> counts(1 << 16);
    for (int shift = 0; shift < 64; shift += 16) {
        std::fill(counts.begin(), counts.end(), 0);
        for (const TRecord& record : records) {
            ++counts[(record.Head >> shift) & 0xFFFF];
        }
        if (records.empty() || counts[(records.front().Head >> shift) & 0xFFFF] == records.size()) {
            continue;
        }
        std::uint32_t total = 0;
        for (std::uint32_t& count : counts) {
            total += std::exchange(count, total);
        }
        for (const TRecord& record : records) {
            other[counts[(record.Head >> shift) & 0xFFFF]++] = record;
        }
        records.swap(other);
    }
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
    std::vector<std::uint32_t>().swap(OwnRestartStarts);
    if (ascending) {
        RestartBytes = dictionary.RestartWordBytes().data();
        RestartStarts = dictionary.RestartWordStarts().data();
    } else {
        OwnRestartStarts.reserve(count / TStringList::GroupSize + 2);
    }

    std::vector<TRecord> records;
    records.reserve(count);
    std::string word, previous;
    std::size_t cursor = 0;
    for (std::size_t position = 0; position < count; ++position) {
        previous.swap(word);
        const std::string_view entry = list.Next(cursor);
        if (entry.empty()) {
            word.clear();
        } else {
            const std::size_t prefixCount = static_cast<unsigned char>(entry[0]) & EntryPrefixMask;
            word.assign(previous, 0, std::min(prefixCount, previous.size()));
            word.append(entry.substr(1));
        }
        if (!ascending && position % TStringList::GroupSize == 0) {
            if (OwnRestartWords.size() + word.size() > std::numeric_limits<std::uint32_t>::max()) {
                throw std::length_error("The word list is too large to index");
            }
            OwnRestartStarts.push_back(static_cast<std::uint32_t>(OwnRestartWords.size()));
            OwnRestartWords.append(word);
        }
        if (word.empty() || (ascending && word == previous) ||
            !std::all_of(word.begin(), word.end(), [](char c) { return CodeOfLetter(c) != 0; })) {
            continue;
        }
        records.push_back({KeyHead(word, CodeOfLetter), static_cast<std::uint32_t>(position),
                           KeyTag(word, CodeOfLetter)});
    }
    if (!ascending) {
        OwnRestartStarts.push_back(static_cast<std::uint32_t>(OwnRestartWords.size()));
        RestartBytes = OwnRestartWords.data();
        RestartStarts = OwnRestartStarts.data();
    }

    SortByHead(records);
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
    sampleHeads.shrink_to_fit();
    SampleHeads.swap(sampleHeads);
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

void TDigitIndex::Window(std::string_view key, std::size_t& low, std::size_t& high) const {
    const std::uint64_t head = KeyHead(key, CodeOfDigit);
    // Every rank before the last sample whose head is below key's lies below key; every rank
    // from the first sample whose head is above key's lies above it.
    const auto firstNotBelow = std::lower_bound(SampleHeads.begin(), SampleHeads.end(), head);
    const auto firstAbove = std::upper_bound(firstNotBelow, SampleHeads.end(), head);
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
    const std::uint32_t group = position / TStringList::GroupSize;
    std::size_t length = RestartStarts[group + 1] - RestartStarts[group];
    if (word.size() < length + 64) {
        word.resize(2 * length + 64);
    }
    char* bytes = word.data();
    std::memcpy(bytes, RestartBytes + RestartStarts[group], length);
    std::size_t cursor = List->StartOf(static_cast<int>(group * TStringList::GroupSize));
    std::string_view entry = List->Next(cursor);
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

std::size_t TDigitIndex::MemoryUsed() const {
    return OwnRestartWords.capacity() + OwnRestartStarts.capacity() * sizeof(std::uint32_t) +
           PackedPositions.capacity() * sizeof(std::uint64_t) + Tags.capacity() +
           SampleHeads.capacity() * sizeof(std::uint64_t);
}
