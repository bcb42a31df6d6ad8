#include "dictionary/index/RestartIndex.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "base/Parallel.h"
#include "dictionary/list/DicEntry.h"

namespace {

// The eight bytes at data as one number, the first byte highest, so that numbers compare as
// the bytes do.
std::uint64_t BigEndianHead(const char* data) {
    std::uint64_t head = 0;
    std::memcpy(&head, data, sizeof head);
    if constexpr (std::endian::native == std::endian::little) {
        head = __builtin_bswap64(head);
    }
    return head;
}

// The most bytes of restart words that 32-bit starts reach, with the padding after them.
constexpr std::uint64_t MaxRestartWordBytes =
    std::numeric_limits<std::uint32_t>::max() - RestartWordsPadding;

// The room that list's restart point `restart` claims (none past the last of restarts).
std::uint64_t ClaimedBytes(const TStringList& list, std::size_t restart, std::size_t restarts) {
    if (restart >= restarts) {
        return 0;
    }
    std::size_t cursor = list.StartOf(static_cast<int>(restart * TStringList::GroupSize));
    const std::string_view entry = list.Next(cursor);
    return entry.empty() ? 0
                         : (FirstByteValue(entry) & EntryPrefixMask) +
                               std::min(entry.size() - 1, RestartOwnLetters);
}

// How the restart points of a list are shared out in whole blocks of starts.
struct TRestartParts {
    std::size_t Restarts = 0;
    std::size_t Values = 0; // one more than the restarts
    std::size_t Blocks = 0;
    std::size_t Parts = 1;
    std::size_t FirstBlock(std::size_t part) const { return Blocks * part / Parts; }
};

TRestartParts ShareOut(const TStringList& list, std::size_t parts) {
    TRestartParts share;
    const auto count = static_cast<std::size_t>(list.Count());
    share.Restarts = (count + TStringList::GroupSize - 1) / TStringList::GroupSize;
    share.Values = share.Restarts + 1;
    share.Blocks = (share.Values + TOffsetTable::BlockSize - 1) / TOffsetTable::BlockSize;
    share.Parts = std::max<std::size_t>(1, std::min(parts, share.Blocks));
    return share;
}

// The bytes claimed before each part, and by all of them at the end.
std::vector<std::uint64_t> BytesBeforeParts(const TStringList& list, const TRestartParts& share) {
    std::vector<std::uint64_t> partBytes(share.Parts + 1, 0);
    RunInParallel(share.Parts, [&list, &share, &partBytes](std::size_t part) {
        std::uint64_t bytes = 0;
        for (std::size_t restart = share.FirstBlock(part) * TOffsetTable::BlockSize;
             restart < std::min(share.Values, share.FirstBlock(part + 1) * TOffsetTable::BlockSize);
             ++restart) {
            bytes += ClaimedBytes(list, restart, share.Restarts);
        }
        partBytes[part + 1] = bytes;
    });
    for (std::size_t part = 1; part <= share.Parts; ++part) {
        partBytes[part] += partBytes[part - 1];
    }
    return partBytes;
}

// Sets the starts block by block, each part from the bytes before it; false when a block's
// starts spread too far for the table's short distances.
bool SetStartsInBlocks(const TStringList& list, const TRestartParts& share,
                       const std::vector<std::uint64_t>& partBytes, TOffsetTable& starts) {
    starts.Resize(share.Values);
    std::atomic<bool> narrow{true};
    RunInParallel(share.Parts, [&list, &share, &partBytes, &starts, &narrow](std::size_t part) {
        std::uint64_t at = partBytes[part];
        std::uint32_t block[TOffsetTable::BlockSize];
        for (std::size_t b = share.FirstBlock(part); b < share.FirstBlock(part + 1); ++b) {
            for (std::size_t k = 0; k < TOffsetTable::BlockSize; ++k) {
                block[k] = static_cast<std::uint32_t>(at);
                at += ClaimedBytes(list, b * TOffsetTable::BlockSize + k, share.Restarts);
            }
            if (!starts.SetBlock(b, block)) {
                narrow = false;
            }
        }
    });
    return narrow;
}

// Very long restart words: the starts of their blocks are kept whole.
void SetStartsOneByOne(const TStringList& list, const TRestartParts& share, TOffsetTable& starts) {
    starts.Clear();
    std::uint64_t at = 0;
    for (std::size_t restart = 0; restart < share.Values; ++restart) {
        starts.PushBack(static_cast<std::uint32_t>(at));
        at += ClaimedBytes(list, restart, share.Restarts);
    }
}

} // namespace

std::string_view RestOfRestartWord(std::string_view entry, std::size_t keptCount) {
    if (entry.empty()) {
        return {};
    }
    const std::size_t prefixCount = FirstByteValue(entry) & EntryPrefixMask;
    const std::size_t own = keptCount > prefixCount ? keptCount - prefixCount : 0;
    return entry.substr(std::min(entry.size(), 1 + own));
}

std::string_view TRestartIndex::KeptLetters(std::size_t k) const {
    std::uint32_t start = 0, end = 0;
    Starts.Pair(k, start, end);
    return std::string_view(Words).substr(start, end - start);
}

std::string_view TRestartIndex::RestOf(const TStringList& list, std::size_t k,
                                       std::size_t keptCount) const {
    if (Whole) {
        return {};
    }
    return RestOfRestartWord(list.Get(static_cast<int>(k) * TStringList::GroupSize), keptCount);
}

std::string TRestartIndex::Word(const TStringList& list, std::size_t k) const {
    std::uint32_t start = 0, end = 0;
    Starts.Pair(k, start, end);
    std::string word = Words.substr(start, end - start);
    word.append(RestOf(list, k, end - start));
    return word;
}

std::int32_t TRestartIndex::FirstNotBelow(const TStringList& list, std::string_view query,
                                          std::int32_t low, std::int32_t high) const {
    // Most probes are told by the kept letters, their first eight bytes compared as one number:
    // there are eight bytes to read from each start, and the query's are taken once. Only a
    // query that begins with all of them reads the rest of the word from the list.
    constexpr std::size_t headBytes = sizeof(std::uint64_t);
    char queryBytes[headBytes] = {};
    std::memcpy(queryBytes, query.data(), std::min(query.size(), headBytes));
    const std::uint64_t queryHead = BigEndianHead(queryBytes);
    auto below = [this, &list, query, queryHead](std::int32_t k) {
        const std::string_view leading = KeptLetters(static_cast<std::size_t>(k));
        const std::size_t shorter = std::min({leading.size(), query.size(), headBytes});
        const std::uint64_t mask = shorter == 0 ? 0 : ~std::uint64_t{0} << (64 - 8 * shorter);
        const std::uint64_t wordHead = BigEndianHead(leading.data()) & mask;
        if (wordHead != (queryHead & mask)) {
            return wordHead < (queryHead & mask);
        }
        const std::size_t common = std::min(leading.size(), query.size());
        if (common > headBytes) {
            const int order = std::memcmp(leading.data() + headBytes, query.data() + headBytes,
                                          common - headBytes);
            if (order != 0) {
                return order < 0;
            }
        }
        if (query.size() <= leading.size()) {
            return false; // the word begins with the query
        }
        return RestOf(list, static_cast<std::size_t>(k), leading.size()) <
               query.substr(leading.size());
    };
    std::int32_t first = low;
    std::int32_t length = high - low;
    while (length > 0) {
        const std::int32_t half = length / 2;
        if (below(first + half)) {
            first += half + 1;
            length -= half + 1;
        } else {
            length = half;
        }
    }
    return first;
}

void TRestartIndex::ClearWords() {
    std::string().swap(Words);
    Starts.Clear();
    Starts.PushBack(0);
}

void LayOutRestartWords(const TStringList& list, std::size_t parts, TRestartIndex& layout) {
    const TRestartParts share = ShareOut(list, parts);
    const std::vector<std::uint64_t> partBytes = BytesBeforeParts(list, share);
    if (partBytes[share.Parts] > MaxRestartWordBytes) {
        layout.Usable = false;
        return;
    }
    if (!SetStartsInBlocks(list, share, partBytes, layout.Starts)) {
        SetStartsOneByOne(list, share, layout.Starts);
    }
    layout.Words.assign(static_cast<std::size_t>(partBytes[share.Parts]) + RestartWordsPadding,
                        '\0');
}
