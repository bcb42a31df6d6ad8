// Which commonness tiers the usable words of each digit key have: a compact hash table built
// once over a dictionary's list, so that the phone finder learns where words can go on a number
// from one probe a key, and decodes words only for the keys a rendering really takes.
//
// A slot is four bytes: a 28-bit fingerprint of the key and the tiers (bit t for tier t) of the
// key's words that are not excluded. Keys with no such word are absent. Two keys whose
// fingerprints meet in one bucket give the union of their tiers, so an answer may hold tiers the
// key lacks (about once in 2^25 probes) but never lacks one it has; callers treat it as a bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "UDict.h"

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

    // The commonness tier of a word from its entry's header: 0 (commonest) to 3, kept in the
    // entry's two spare flags as (flag5 << 1) | flag4.
    static unsigned TierOf(unsigned char header) {
        return ((header & EntryFlag5) != 0 ? 2U : 0U) | ((header & EntryFlag4) != 0 ? 1U : 0U);
    }

    // Indexes the words of dictionary.WordList as they are now.
    void Build(const TDic& dictionary);
    // The tiers of the key with code (see Code), 0 when it has no usable word.
    unsigned Tiers(std::uint64_t code) const;
    // Starts reading the memory that Tiers(code) will read.
    void Prefetch(std::uint64_t code) const;
    // Heap bytes held.
    std::size_t MemoryUsed() const { return Buckets.capacity() * sizeof(TBucket); }

private:
    // A slot's and a build record's low bits hold the tiers, one bit each; a slot's other bits
    // hold the fingerprint.
    static constexpr int TierBits = 4;
    static constexpr unsigned TierMask = (1U << TierBits) - 1;
    static constexpr std::uint32_t FingerprintMask = (1U << (32 - TierBits)) - 1;
    static constexpr int SlotsPerBucket = 8;
    struct alignas(32) TBucket {
        std::uint32_t Slots[SlotsPerBucket] = {};
    };
    // The steps of Build: each usable word's key code and tier bit, sorted, one a key with its
    // tiers merged, then placed in the buckets.
    static std::vector<std::uint64_t> ReadRecords(const TStringList& list);
    static void SortRecords(std::vector<std::uint64_t>& records);
    static void MergeTiers(std::vector<std::uint64_t>& records);
    void Fill(const std::vector<std::uint64_t>& records);
    // The bucket and the slot's fingerprint part of code.
    void Place(std::uint64_t code, std::size_t& bucket, std::uint32_t& fingerprint) const;

    std::vector<TBucket> Buckets;
};
