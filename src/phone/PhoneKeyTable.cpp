#include "phone/PhoneKeyTable.h"

#include <algorithm>

#include "base/DigitKeys.h"
#include "base/Simd.h"
#include "dictionary/UDict.h"
#include "dictionary/list/DicEntry.h"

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

TPhoneKeyTable::TPlace TPhoneKeyTable::PlaceOf(std::uint64_t code) const {
    const std::uint64_t hash = Mix(code);
    return {static_cast<std::size_t>(((hash >> 32) * Buckets.size()) >> 32),
            static_cast<std::uint32_t>(hash & FingerprintMask)};
}

void TPhoneKeyTable::Build(const TDic& dictionary) {
    std::vector<std::uint64_t> records = ReadRecords(dictionary.WordList);
    SortRecords(records);
    MergeCosts(records);
    Fill(records);
    std::sort(LeadingRecords.begin(), LeadingRecords.end());
    MergeCosts(LeadingRecords);
    LeadingRecords.shrink_to_fit();
}

unsigned TPhoneKeyTable::LeadingCosts(std::uint64_t code) const {
    const auto found =
        std::lower_bound(LeadingRecords.begin(), LeadingRecords.end(), code << CostBits);
    return found != LeadingRecords.end() && (*found >> CostBits) == code
               ? static_cast<unsigned>(*found & CostMask)
               : 0U;
}

std::vector<std::uint64_t> TPhoneKeyTable::ReadRecords(const TStringList& list) {
    // Every usable word's key code with its cost bit in the low CostBits bits, read in one pass
    // over the entries: the codes of the current word's prefixes are kept, so that an entry only
    // extends the code of the prefix it shares with the word before.
    std::vector<std::uint64_t> records;
    records.reserve(static_cast<std::size_t>(list.Count()));
    WordCosts.assign(static_cast<std::size_t>(list.Count()), static_cast<std::uint8_t>(MaxCost));
    LeadingRecords.clear();
    TCommonWords common;
    std::uint64_t prefixCodes[MaxKeyLength + 1] = {};
    char letters[MaxKeyLength] = {};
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
            letters[known] = entry[k];
            ++known;
        }
        length = shared + entry.size() - 1;
        if (length == 0 || known != length) {
            continue;
        }
        const TCommonWord word = common.Find(std::string_view(letters, length));
        WordCosts[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(word.Cost | (word.Leads ? EntryLeads : 0));
        if ((header & EntryExcluded) != 0) {
            continue;
        }
        records.push_back((Code(prefixCodes[length], static_cast<int>(length)) << CostBits) |
                          (1U << word.Cost));
        if (word.Leads) {
            LeadingRecords.push_back(records.back());
        }
    }
    return records;
}

void TPhoneKeyTable::SortRecords(std::vector<std::uint64_t>& records) {
    // Sorted by code, RadixBits a pass (the codes with their costs take 62 bits).
    constexpr int RadixBits = 16;
    constexpr std::uint64_t RadixMask = (std::uint64_t{1} << RadixBits) - 1;
    std::vector<std::uint64_t> sorted(records.size());
    for (int shift = 0; shift < 64; shift += RadixBits) {
        std::vector<std::uint32_t> starts(RadixMask + 2, 0);
        for (std::uint64_t record : records) {
            ++starts[((record >> shift) & RadixMask) + 1];
        }
        for (std::size_t k = 1; k < starts.size(); ++k) {
            starts[k] += starts[k - 1];
        }
        for (std::uint64_t record : records) {
            sorted[starts[(record >> shift) & RadixMask]++] = record;
        }
        records.swap(sorted);
    }
}

void TPhoneKeyTable::MergeCosts(std::vector<std::uint64_t>& records) {
    // One record a key, with the costs of its words merged.
    std::size_t distinct = 0;
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (distinct > 0 && (records[distinct - 1] >> CostBits) == (records[k] >> CostBits)) {
            records[distinct - 1] |= records[k] & CostMask;
        } else {
            records[distinct++] = records[k];
        }
    }
    records.resize(distinct);
}

void TPhoneKeyTable::Fill(const std::vector<std::uint64_t>& records) {
    std::vector<TBucket>().swap(Buckets);
    Buckets.resize(
        static_cast<std::size_t>(static_cast<double>(records.size()) / (SlotsPerBucket * Load)) +
        1);
    for (std::uint64_t record : records) {
        const TPlace place = PlaceOf(record >> CostBits);
        // A full bucket passes the key on to the next, around the end.
        for (std::size_t bucket = place.Bucket;;
             bucket = bucket + 1 == Buckets.size() ? 0 : bucket + 1) {
            std::uint32_t* slot =
                std::find(std::begin(Buckets[bucket].Slots), std::end(Buckets[bucket].Slots), 0U);
            if (slot != std::end(Buckets[bucket].Slots)) {
                *slot =
                    (place.Fingerprint << CostBits) | static_cast<std::uint32_t>(record & CostMask);
                break;
            }
        }
    }
}

void TPhoneKeyTable::Prefetch(const TPlace& place) const {
    if (!Buckets.empty()) {
        __builtin_prefetch(&Buckets[place.Bucket]);
    }
}

unsigned TPhoneKeyTable::Costs(const TPlace& place) const {
    if (Buckets.empty()) {
        return 0;
    }
    unsigned costs = 0;
    // The load leaves free slots, so the walk ends at the first bucket with one. An empty slot
    // may share the fingerprint 0, but it holds no cost to add.
    for (std::size_t bucket = place.Bucket;;
         bucket = bucket + 1 == Buckets.size() ? 0 : bucket + 1) {
        const std::uint32_t* slots = Buckets[bucket].Slots;
#if WENDRAKE_USE_SSE2
        // Four slots a vector: the costs of those whose fingerprint matches, and whether any
        // slot is free.
        const __m128i fingerprint = _mm_set1_epi32(static_cast<int>(place.Fingerprint));
        const __m128i zero = _mm_setzero_si128();
        __m128i matched = zero;
        __m128i free = zero;
        for (int k = 0; k < SlotsPerBucket; k += 4) {
            const __m128i four = _mm_load_si128(reinterpret_cast<const __m128i*>(slots + k));
            const __m128i same = _mm_cmpeq_epi32(_mm_srli_epi32(four, CostBits), fingerprint);
            matched = _mm_or_si128(matched, _mm_and_si128(four, same));
            free = _mm_or_si128(free, _mm_cmpeq_epi32(four, zero));
        }
        matched = _mm_or_si128(matched, _mm_shuffle_epi32(matched, _MM_SHUFFLE(1, 0, 3, 2)));
        matched = _mm_or_si128(matched, _mm_shuffle_epi32(matched, _MM_SHUFFLE(2, 3, 0, 1)));
        costs |= static_cast<unsigned>(_mm_cvtsi128_si32(matched)) & CostMask;
        if (_mm_movemask_epi8(free) != 0) {
            return costs;
        }
#else
        bool full = true;
        for (int k = 0; k < SlotsPerBucket; ++k) {
            full = full && slots[k] != 0;
            if ((slots[k] >> CostBits) == place.Fingerprint) {
                costs |= slots[k] & CostMask;
            }
        }
        if (!full) {
            return costs;
        }
#endif
    }
}
