#include "PhoneKeyTable.h"

#include <algorithm>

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
    // Every usable word's key code with its tier bit in the low four bits, read in one pass over
    // the entries: the codes of the current word's prefixes are kept, so that an entry only
    // extends the code of the prefix it shares with the word before.
    const TStringList& list = dictionary.WordList;
    std::vector<std::uint64_t> records;
    records.reserve(static_cast<std::size_t>(list.Count()));
    std::uint64_t prefixCodes[MaxKeyLength + 1] = {};
    std::size_t length = 0; // of the current word
    std::size_t known = 0;  // its first known letters are a to z, known <= MaxKeyLength
    std::size_t cursor = list.Count() > 0 ? list.StartOf(0) : 0;
    for (int i = 0; i < list.Count(); ++i) {
        const std::string_view entry = list.Next(cursor);
        if (entry.empty()) {
            length = 0;
            known = 0;
            continue;
        }
        const auto header = static_cast<unsigned char>(entry[0]);
        const std::size_t shared = std::min<std::size_t>(header & EntryPrefixMask, length);
        known = std::min(known, shared);
        for (std::size_t k = 1; k < entry.size() && known == shared + k - 1 &&
                                known < static_cast<std::size_t>(MaxKeyLength);
             ++k) {
            const char digit = StandardKeypadDigit(static_cast<unsigned char>(entry[k]));
            if (digit == 0) {
                break;
            }
            prefixCodes[known + 1] = Extend(prefixCodes[known], digit);
            ++known;
        }
        length = shared + entry.size() - 1;
        if ((header & EntryExcluded) != 0 || length == 0 || known != length) {
            continue;
        }
        records.push_back((Code(prefixCodes[length], static_cast<int>(length)) << 4) |
                          (1U << TierOf(header)));
    }
    // Sorted by code, sixteen bits a pass (the codes with their tiers take 53 bits), then one
    // slot a key with its tiers merged.
    std::vector<std::uint64_t> sorted(records.size());
    for (int shift = 0; shift < 64; shift += 16) {
        std::vector<std::uint32_t> starts(65537, 0);
        for (std::uint64_t record : records) {
            ++starts[((record >> shift) & 0xFFFF) + 1];
        }
        for (std::size_t k = 1; k < starts.size(); ++k) {
            starts[k] += starts[k - 1];
        }
        for (std::uint64_t record : records) {
            sorted[starts[(record >> shift) & 0xFFFF]++] = record;
        }
        records.swap(sorted);
    }
    std::vector<std::uint64_t>().swap(sorted);
    std::size_t distinct = 0;
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (distinct > 0 && (records[distinct - 1] >> 4) == (records[k] >> 4)) {
            records[distinct - 1] |= records[k] & 0x0F;
        } else {
            records[distinct++] = records[k];
        }
    }
    records.resize(distinct);
    std::vector<TBucket>().swap(Buckets);
    Buckets.resize(
        static_cast<std::size_t>(static_cast<double>(distinct) / (SlotsPerBucket * Load)) + 1);
    for (std::uint64_t record : records) {
        std::size_t bucket = 0;
        std::uint32_t fingerprint = 0;
        Place(record >> 4, bucket, fingerprint);
        // A full bucket passes the key on to the next, around the end.
        for (;; bucket = bucket + 1 == Buckets.size() ? 0 : bucket + 1) {
            std::uint32_t* slot =
                std::find(std::begin(Buckets[bucket].Slots), std::end(Buckets[bucket].Slots), 0U);
            if (slot != std::end(Buckets[bucket].Slots)) {
                *slot = (fingerprint << 4) | static_cast<std::uint32_t>(record & 0x0F);
                break;
            }
        }
    }
}

void TPhoneKeyTable::Prefetch(std::uint64_t code) const {
    if (!Buckets.empty()) {
        std::size_t bucket = 0;
        std::uint32_t fingerprint = 0;
        Place(code, bucket, fingerprint);
        __builtin_prefetch(&Buckets[bucket]);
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
