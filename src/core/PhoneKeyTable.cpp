#include "PhoneKeyTable.h"

#include <algorithm>
#include <string>
#include <utility>

#include "DigitIndex.h"
#include "UDict.h"

namespace {

std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDULL;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ULL;
    x ^= x >> 33;
    return x;
}

// Buckets fill to about this share of their slots: probes stay within one or two buckets.
constexpr double Load = 0.9;

} // namespace

void TPhoneKeyTable::Place(std::uint64_t code, std::size_t& bucket,
                           std::uint32_t& fingerprint) const {
    const std::uint64_t hash = Mix(code);
    bucket = static_cast<std::size_t>(((hash >> 32) * Buckets.size()) >> 32);
    fingerprint = static_cast<std::uint32_t>(hash & 0x0FFFFFFF);
}

void TPhoneKeyTable::Build(const TDic& dictionary) {
    // Every usable word's key code and tier bit, then one record a key with its tiers merged.
    std::vector<std::pair<std::uint64_t, unsigned>> keys;
    const TStringList& list = dictionary.WordList;
    keys.reserve(static_cast<std::size_t>(list.Count()));
    std::string word;
    std::size_t cursor = list.Count() > 0 ? list.StartOf(0) : 0;
    for (int i = 0; i < list.Count(); ++i) {
        const std::string_view entry = list.Next(cursor);
        if (entry.empty()) {
            word.clear();
            continue;
        }
        const auto header = static_cast<unsigned char>(entry[0]);
        word.resize(std::min<std::size_t>(header & EntryPrefixMask, word.size()));
        word.append(entry.substr(1));
        if ((header & EntryExcluded) != 0 || word.empty() ||
            word.size() > static_cast<std::size_t>(MaxKeyLength)) {
            continue;
        }
        std::uint64_t digits = 0;
        bool letters = true;
        for (char c : word) {
            const char digit = StandardKeypadDigit(static_cast<unsigned char>(c));
            letters = letters && digit != 0;
            digits = Extend(digits, digit != 0 ? digit : '2');
        }
        if (letters) {
            const unsigned tier =
                ((header & EntryFlag5) != 0 ? 2U : 0U) | ((header & EntryFlag4) != 0 ? 1U : 0U);
            keys.emplace_back(Code(digits, static_cast<int>(word.size())), 1U << tier);
        }
    }
    std::sort(keys.begin(), keys.end());
    std::size_t distinct = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (distinct > 0 && keys[distinct - 1].first == keys[k].first) {
            keys[distinct - 1].second |= keys[k].second;
        } else {
            keys[distinct++] = keys[k];
        }
    }
    keys.resize(distinct);
    std::vector<TBucket>().swap(Buckets);
    Buckets.resize(
        static_cast<std::size_t>(static_cast<double>(distinct) / (SlotsPerBucket * Load)) + 1);
    for (const auto& [code, tiers] : keys) {
        std::size_t bucket = 0;
        std::uint32_t fingerprint = 0;
        Place(code, bucket, fingerprint);
        // A full bucket passes the key on to the next, around the end.
        for (;; bucket = bucket + 1 == Buckets.size() ? 0 : bucket + 1) {
            std::uint32_t* slot =
                std::find(std::begin(Buckets[bucket].Slots), std::end(Buckets[bucket].Slots), 0U);
            if (slot != std::end(Buckets[bucket].Slots)) {
                *slot = (fingerprint << 4) | tiers;
                break;
            }
        }
    }
}

unsigned TPhoneKeyTable::Tiers(std::uint64_t code) const {
    if (Buckets.empty()) {
        return 0;
    }
    std::size_t bucket = 0;
    std::uint32_t fingerprint = 0;
    Place(code, bucket, fingerprint);
    unsigned tiers = 0;
    // The load leaves free slots, so the walk ends at the first bucket with one.
    for (;; bucket = bucket + 1 == Buckets.size() ? 0 : bucket + 1) {
        bool full = true;
        for (std::uint32_t slot : Buckets[bucket].Slots) {
            full = full && slot != 0;
            if ((slot >> 4) == fingerprint && slot != 0) {
                tiers |= slot & 0x0FU;
            }
        }
        if (!full) {
            return tiers;
        }
    }
}
