// The build of the digit-key index (DigitIndex.h): the list is read into one record a word (its
// key's head and tag, its position), in runs on several threads for a large ascending list; the
// records are sorted by head in buckets of their first digits; words whose head does not tell
// their whole key, or that stand out of order, are ordered by key and word, a repeat keeping its
// first entry; then the lead table is made and the positions packed.
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "base/DigitKeys.h"
#include "base/Parallel.h"
#include "dictionary/index/DigitIndex.h"
#include "dictionary/index/RestartIndex.h"
#include "dictionary/list/DicEntry.h"
#include "dictionary/list/StringList.h"

using namespace DigitKeys;

struct DigitIndexBuild::TRecord {
    std::uint64_t Head;
    std::uint32_t Position;
    std::uint8_t Tag;
};

// The ranks as they are decided: each rank's position and tag, and every SampleStep-th head.
struct DigitIndexBuild::TRanks {
    std::vector<std::uint32_t> Positions;
    std::vector<std::uint8_t> Tags;
    std::vector<std::uint64_t> SampleHeads;

    explicit TRanks(std::size_t count) {
        Positions.reserve(count);
        Tags.reserve(count);
        SampleHeads.reserve(count / TDigitIndex::SampleStep + 1);
    }
    void Keep(const TRecord& record) {
        if (Positions.size() % TDigitIndex::SampleStep == 0) {
            SampleHeads.push_back(record.Head);
        }
        Positions.push_back(record.Position);
        Tags.push_back(record.Tag);
    }
};

namespace {

using DigitIndexBuild::TRecord;

// Lists of this many entries or more are indexed on several threads, at most MaxThreads.
constexpr std::size_t ParallelFrom = 1 << 17;
constexpr std::size_t MaxThreads = 8;

std::size_t ThreadsFor(std::size_t count) {
    return count >= ParallelFrom ? std::max<std::size_t>(1, std::min(Workers(), MaxThreads)) : 1;
}

// The bucket of a head for the sort: its first BucketDigits digits as a number in base 9.
constexpr unsigned BucketDigits = 4;
constexpr std::size_t Buckets = CodeBase * CodeBase * CodeBase * CodeBase;

std::size_t BucketOf(std::uint64_t head) {
    return LeadingDigits(head, BucketDigits);
}

bool ByHead(const TRecord& a, const TRecord& b) {
    return a.Head != b.Head ? a.Head < b.Head : a.Position < b.Position;
}

// The records of all parts in one sort, for fewer records than buckets, as in a small
// dictionary: one sort costs less than the buckets' own counts, which a run of one request would
// otherwise pay for at its start.
std::vector<TRecord> SortTogether(std::vector<std::vector<TRecord>>& parts, std::size_t total) {
    std::vector<TRecord> all;
    all.reserve(total);
    for (std::vector<TRecord>& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
        std::vector<TRecord>().swap(part);
    }
    std::sort(all.begin(), all.end(), ByHead);
    return all;
}

// counts[bucket * runs + run]: where run's records of bucket go, once summed.
std::vector<std::size_t> BucketStarts(const std::vector<std::vector<TRecord>>& parts) {
    const std::size_t runs = parts.size();
    std::vector<std::size_t> counts(Buckets * runs + 1, 0);
    RunInParallel(runs, [&parts, &counts, runs](std::size_t run) {
        for (const TRecord& record : parts[run]) {
            ++counts[BucketOf(record.Head) * runs + run + 1];
        }
    });
    for (std::size_t i = 1; i < counts.size(); ++i) {
        counts[i] += counts[i - 1];
    }
    return counts;
}

// Each part deals its records to where BucketStarts puts them, in order, and is emptied.
std::vector<TRecord> Deal(std::vector<std::vector<TRecord>>& parts,
                          const std::vector<std::size_t>& counts) {
    const std::size_t runs = parts.size();
    std::vector<TRecord> dealt(counts.back());
    RunInParallel(runs, [&parts, &counts, &dealt, runs](std::size_t run) {
        std::vector<std::size_t> next(Buckets);
        for (std::size_t bucket = 0; bucket < Buckets; ++bucket) {
            next[bucket] = counts[bucket * runs + run];
        }
        for (const TRecord& record : parts[run]) {
            dealt[next[BucketOf(record.Head)]++] = record;
        }
        std::vector<TRecord>().swap(parts[run]);
    });
    return dealt;
}

// Sorts the records of all parts, taken in order, by head, keeping the order of records with
// equal heads (their positions rise): each part deals its records into buckets by their first
// digits, and each bucket is sorted on its own, on several threads for a large list.
std::vector<TRecord> SortByHead(std::vector<std::vector<TRecord>>& parts) {
    std::size_t total = 0;
    for (const std::vector<TRecord>& part : parts) {
        total += part.size();
    }
    if (total < Buckets) {
        return SortTogether(parts, total);
    }
    const std::size_t runs = parts.size();
    const std::vector<std::size_t> counts = BucketStarts(parts);
    std::vector<TRecord> dealt = Deal(parts, counts);
    const std::size_t chunks = ThreadsFor(dealt.size());
    RunInParallel(chunks, [&dealt, &counts, runs, chunks](std::size_t chunk) {
        for (std::size_t bucket = chunk; bucket < Buckets; bucket += chunks) {
            std::sort(dealt.begin() + static_cast<std::ptrdiff_t>(counts[bucket * runs]),
                      dealt.begin() + static_cast<std::ptrdiff_t>(counts[(bucket + 1) * runs]),
                      ByHead);
        }
    });
    return dealt;
}

// The key's state after each of the first letters of the word read last (its head, its tag's
// hash, whether every letter so far is a to z): a word shares the states of the up to fifteen
// letters it shares with the word before it, so only its own letters are read.
class TKeyPrefixes {
public:
    // The head and tag of word, whose first kept letters are those of the word before; false
    // when word holds a byte outside a to z.
    bool Advance(std::string_view word, std::size_t kept, std::uint64_t& head, std::uint8_t& tag) {
        head = Heads[kept];
        std::uint64_t hash = Hashes[kept];
        bool allKeyed = Keyed[kept];
        for (std::size_t i = kept; i < word.size(); ++i) {
            const std::uint8_t code = CodeOfLetter(word[i]);
            if (i < HeadDigits) {
                head |= static_cast<std::uint64_t>(code) << HeadShift(i);
            }
            hash = NextTagHash(hash, code);
            allKeyed = allKeyed && code != 0;
            if (i < Kept) {
                Heads[i + 1] = head;
                Hashes[i + 1] = hash;
                Keyed[i + 1] = allKeyed;
            }
        }
        tag = TagOfHash(hash);
        return allKeyed;
    }

private:
    static constexpr std::size_t Kept = EntryPrefixMask + 1;
    std::uint64_t Heads[Kept + 1] = {};
    std::uint64_t Hashes[Kept + 1] = {TagHashStart};
    bool Keyed[Kept + 1] = {true};
};

// Reads entry as the word after word, which then holds it; kept tells how many letters it took
// from the word before. True when it is the same word again.
bool NextWord(std::string_view entry, std::string& word, std::size_t& kept) {
    kept = 0;
    if (entry.empty()) {
        word.clear();
        return false;
    }
    const std::string_view own = entry.substr(1);
    kept =
        std::min<std::size_t>(static_cast<unsigned char>(entry[0]) & EntryPrefixMask, word.size());
    const bool repeat = !word.empty() && own == std::string_view(word).substr(kept);
    word.resize(kept);
    word.append(own);
    return repeat;
}

// The key of word as digits '1' to '9', so that keys of different lengths order as keys do.
std::string DigitsOf(std::string_view word) {
    std::string key(word.size(), ' ');
    std::transform(word.begin(), word.end(), key.begin(),
                   [](char c) { return static_cast<char>('1' + CodeOfLetter(c)); });
    return key;
}

} // namespace

void TDigitIndex::Build(const TStringList& list, const TRestartIndex* restarts) {
    const std::size_t count = static_cast<std::size_t>(list.Count());
    if (count > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("The word list is too large to index");
    }
    List = &list;
    // In an ascending list a word's repeats follow it, and within one key the list's order is
    // the words' order, so the position decides between words of the same key.
    const bool ascending = restarts != nullptr;
    UseRestartWords(restarts);
    std::vector<std::vector<TRecord>> parts = ReadAllRecords(ascending);
    if (!ascending) {
        OwnRestartStarts.PushBack(static_cast<std::uint32_t>(OwnRestartWords.size()));
        RestartBytes = OwnRestartWords.data();
        RestartStarts = &OwnRestartStarts;
    }
    TRanks ranks = RankRecords(SortByHead(parts), ascending);
    SampleHeads.swap(ranks.SampleHeads);
    Tags.swap(ranks.Tags);
    BuildLeadTable();
    PackPositions(ranks.Positions, count);
    RankCount = ranks.Positions.size();
}

void TDigitIndex::UseRestartWords(const TRestartIndex* restarts) {
    std::string().swap(OwnRestartWords);
    OwnRestartStarts.Clear();
    RestartWordsWhole = restarts == nullptr || restarts->Whole;
    if (restarts != nullptr) {
        RestartBytes = restarts->Words.data();
        RestartStarts = &restarts->Starts;
    } else {
        OwnRestartStarts.Reserve(static_cast<std::size_t>(List->Count()) / TStringList::GroupSize +
                                 2);
    }
}

std::vector<std::vector<TRecord>> TDigitIndex::ReadAllRecords(bool ascending) {
    // A large ascending list is read in runs of whole groups on several threads; a list of
    // another order in one, which keeps the restart words of its own.
    const std::size_t count = static_cast<std::size_t>(List->Count());
    const std::size_t runs = ascending ? ThreadsFor(count) : 1;
    std::vector<std::vector<TRecord>> parts(runs);
    const std::size_t groups = (count + TStringList::GroupSize - 1) / TStringList::GroupSize;
    RunInParallel(runs, [this, &parts, runs, groups, count, ascending](std::size_t run) {
        const std::size_t first = groups * run / runs * TStringList::GroupSize;
        const std::size_t end = std::min(count, groups * (run + 1) / runs * TStringList::GroupSize);
        ReadRecords(first, std::max(first, end), ascending, parts[run]);
    });
    return parts;
}

void TDigitIndex::ReadRecords(std::size_t first, std::size_t end, bool ascending,
                              std::vector<TRecord>& records) {
    if (first >= end) {
        return;
    }
    records.reserve(end - first);
    TKeyPrefixes prefixes;
    std::string word;
    std::size_t cursor = List->StartOf(static_cast<int>(first));
    for (std::size_t position = first; position < end; ++position) {
        const std::string_view entry = List->Next(cursor);
        std::size_t kept = 0;
        // A run that starts past the list's start takes its first word from the restart index,
        // so that runs may be read at once.
        const bool repeat = position == first && first > 0 ? ReadRunStart(position, word)
                                                           : NextWord(entry, word, kept);
        if (!ascending && position % TStringList::GroupSize == 0) {
            KeepOwnRestartWord(word);
        }
        std::uint64_t head = 0;
        std::uint8_t tag = 0;
        const bool keyed = prefixes.Advance(word, kept, head, tag);
        if (word.empty() || (ascending && repeat) || !keyed) {
            continue;
        }
        records.push_back({head, static_cast<std::uint32_t>(position), tag});
    }
}

bool TDigitIndex::ReadRunStart(std::size_t position, std::string& word) const {
    unsigned char header = 0;
    DecodePosition(static_cast<std::uint32_t>(position - 1), word, header);
    const std::string previous = word;
    DecodePosition(static_cast<std::uint32_t>(position), word, header);
    return !previous.empty() && word == previous;
}

void TDigitIndex::KeepOwnRestartWord(const std::string& word) {
    if (OwnRestartWords.size() + word.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("The word list is too large to index");
    }
    OwnRestartStarts.PushBack(static_cast<std::uint32_t>(OwnRestartWords.size()));
    OwnRestartWords.append(word);
}

TDigitIndex::TRanks TDigitIndex::RankRecords(const std::vector<TRecord>& records,
                                             bool ascending) const {
    // Records of one head are in list order. Where the head does not tell the whole key, or
    // where the list's order is not the words' order, they are ordered by key and word, and a
    // repeated word keeps its first entry only.
    TRanks ranks(records.size());
    for (std::size_t first = 0; first < records.size();) {
        std::size_t last = first + 1;
        while (last < records.size() && records[last].Head == records[first].Head) {
            ++last;
        }
        if (last - first == 1 || (ascending && !HeadIsFull(records[first].Head))) {
            for (std::size_t i = first; i < last; ++i) {
                ranks.Keep(records[i]);
            }
        } else {
            RankTied(records, first, last, ranks);
        }
        first = last;
    }
    return ranks;
}

void TDigitIndex::RankTied(const std::vector<TRecord>& records, std::size_t first, std::size_t last,
                           TRanks& ranks) const {
    struct TTied {
        std::string Key;
        std::string Word;
        std::uint32_t Position;
        std::uint8_t Tag;
    };
    std::vector<TTied> tied;
    unsigned char header = 0;
    for (std::size_t i = first; i < last; ++i) {
        TTied& entry = tied.emplace_back();
        DecodePosition(records[i].Position, entry.Word, header);
        entry.Key = DigitsOf(entry.Word);
        entry.Position = records[i].Position;
        entry.Tag = records[i].Tag;
    }
    std::sort(tied.begin(), tied.end(), [](const TTied& a, const TTied& b) {
        return std::tie(a.Key, a.Word, a.Position) < std::tie(b.Key, b.Word, b.Position);
    });
    for (std::size_t i = 0; i < tied.size(); ++i) {
        if (i == 0 || tied[i].Word != tied[i - 1].Word) {
            ranks.Keep({records[first].Head, tied[i].Position, tied[i].Tag});
        }
    }
}

void TDigitIndex::BuildLeadTable() {
    // The table of leading digits has about as many rows as there are samples, up to
    // CodeBase^MaxLeadDigits.
    constexpr unsigned MaxLeadDigits = 6;
    LeadDigits = 0;
    for (std::size_t rows = CodeBase; LeadDigits < MaxLeadDigits && rows <= SampleHeads.size();
         rows *= CodeBase) {
        ++LeadDigits;
    }
    std::uint32_t rows = 1;
    for (unsigned digit = 0; digit < LeadDigits; ++digit) {
        rows *= CodeBase;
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
}

void TDigitIndex::PackPositions(const std::vector<std::uint32_t>& positions,
                                std::size_t listCount) {
    // Each position takes as many bits as the largest needs.
    PositionBits = static_cast<unsigned>(std::max<int>(std::bit_width(listCount), 1));
    std::vector<std::uint64_t> packed(
        (positions.size() * PositionBits + PackedWordBits - 1) / PackedWordBits + 1);
    for (std::size_t rank = 0; rank < positions.size(); ++rank) {
        const std::size_t bit = rank * PositionBits;
        const unsigned offset = static_cast<unsigned>(bit % PackedWordBits);
        packed[bit / PackedWordBits] |= static_cast<std::uint64_t>(positions[rank]) << offset;
        if (offset + PositionBits > PackedWordBits) {
            packed[bit / PackedWordBits + 1] |=
                static_cast<std::uint64_t>(positions[rank]) >> (PackedWordBits - offset);
        }
    }
    PackedPositions.swap(packed);
}
