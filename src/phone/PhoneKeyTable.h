// Which costs (CommonWords.h) the usable words of each digit key have, and the cost of each
// word of the list: a compact hash table built once over a dictionary's list, so that the phone
// finder learns where words can go on a number from one probe a key, and decodes words only for
// the keys a rendering really takes.
//
// A slot is four bytes: a 19-bit fingerprint of the key and the costs (bit c for cost c) of the
// key's words that are not excluded. Keys with no such word are absent. Two keys whose
// fingerprints meet in one bucket give the union of their costs, so an answer may hold costs the
// key lacks (about once in 2^16 probes) but never lacks one it has; callers treat it as a bound.
// Beside the slots, one byte a list entry holds its word's cost and whether it leads to another
// word (CommonWords.h); and the few keys that hold such words keep their costs apart, since a
// rendering that ends on one scores it higher.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "phone/CommonWords.h"

class TDic;
class TStringList;

class TPhoneKeyTable {
public:
    // Keys longer than this are never probed: no number holds more digits.
    static constexpr int MaxKeyLength = 15;

    // The code of a key: three bits for each digit 2 to 9, then four for its length. Callers
    // that grow a key digit by digit extend code with Extend.
    static constexpr int DigitBits = 3;
    static constexpr int LengthBits = 4;
    static std::uint64_t Extend(std::uint64_t digitsCode, char digit) {
        return (digitsCode << DigitBits) | static_cast<std::uint64_t>(digit - '2');
    }
    static std::uint64_t Code(std::uint64_t digitsCode, int length) {
        return (digitsCode << LengthBits) | static_cast<std::uint64_t>(length);
    }

    // The highest cost a word has: that of a word the bundled list lacks.
    static constexpr int MaxCost = UnlistedCost;

    // Indexes the words of dictionary.WordList as they are now.
    void Build(const TDic& dictionary);
    // Where a key's probe starts: its first bucket and its fingerprint.
    struct TPlace {
        std::size_t Bucket = 0;
        std::uint32_t Fingerprint = 0;
    };
    // The place of the key with code (see Code).
    TPlace PlaceOf(std::uint64_t code) const;
    // The costs of the key at place, 0 when it has no usable word.
    unsigned Costs(const TPlace& place) const;
    unsigned Costs(std::uint64_t code) const { return Costs(PlaceOf(code)); }
    // The costs of the usable words of the key with code that lead to another word, 0 when it
    // has none: exact, these keys being few.
    unsigned LeadingCosts(std::uint64_t code) const;
    // The cost of the word of the list's entry at position (UnlistedCost past the list's end).
    int CostAt(std::size_t position) const {
        return position < WordCosts.size() ? WordCosts[position] & EntryCostMask : UnlistedCost;
    }
    // Whether the word of the list's entry at position leads to another word.
    bool LeadsAt(std::size_t position) const {
        return position < WordCosts.size() && (WordCosts[position] & EntryLeads) != 0;
    }
    // Starts reading the memory that Costs(place) will read.
    void Prefetch(const TPlace& place) const;
    // Heap bytes held.
    std::size_t MemoryUsed() const {
        return Buckets.capacity() * sizeof(TBucket) + WordCosts.capacity() +
               LeadingRecords.capacity() * sizeof(std::uint64_t);
    }

private:
    // A slot's and a build record's low bits hold the costs, one bit each; a slot's other bits
    // hold the fingerprint.
    static constexpr int CostBits = MaxCost + 1;
    static constexpr unsigned CostMask = (1U << CostBits) - 1;
    static constexpr std::uint32_t FingerprintMask = (1U << (32 - CostBits)) - 1;
    static constexpr int SlotsPerBucket = 8;
    // An entry's byte: its cost in the low bits, and EntryLeads.
    static constexpr std::uint8_t EntryCostMask = 0x0F;
    static constexpr std::uint8_t EntryLeads = 0x80;
    static_assert(MaxCost <= EntryCostMask);
    struct alignas(32) TBucket {
        std::uint32_t Slots[SlotsPerBucket] = {};
    };
    // The steps of Build: each usable word's key code and cost bit (and each entry's cost),
    // sorted, one a key with its costs merged, then placed in the buckets.
    std::vector<std::uint64_t> ReadRecords(const TStringList& list);
    static void SortRecords(std::vector<std::uint64_t>& records);
    static void MergeCosts(std::vector<std::uint64_t>& records);
    void Fill(const std::vector<std::uint64_t>& records);

    std::vector<TBucket> Buckets;
    std::vector<std::uint8_t> WordCosts; // a list entry's word's cost and lead, by position
    // The records of the keys with usable words that lead to another, sorted and merged.
    std::vector<std::uint64_t> LeadingRecords;
};
