#include "dictionary/list/StringList.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "base/Parallel.h"
#include "base/Simd.h"

namespace {

// Every entry starts within 32-bit reach; past that the list refuses to grow.
constexpr std::size_t MaxBufferSize = std::numeric_limits<std::uint32_t>::max();

bool IsBreak(char c) {
    return c == '\n' || c == '\r';
}

constexpr std::size_t ChunkSize = 64;

// Bits for the line feeds among the 64 bytes at data; returns is set when a carriage return is
// among them.
std::uint64_t FindBreaks(const char* data, bool& returns) {
#if WENDRAKE_USE_SSE2
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16));
    const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 32));
    const __m128i b3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 48));
    auto bits = [](__m128i matches) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(matches)));
    };
    const __m128i anyReturn = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(b0, carriageReturn), _mm_cmpeq_epi8(b1, carriageReturn)),
        _mm_or_si128(_mm_cmpeq_epi8(b2, carriageReturn), _mm_cmpeq_epi8(b3, carriageReturn)));
    returns = _mm_movemask_epi8(anyReturn) != 0;
    return bits(_mm_cmpeq_epi8(b0, lineFeed)) | bits(_mm_cmpeq_epi8(b1, lineFeed)) << 16 |
           bits(_mm_cmpeq_epi8(b2, lineFeed)) << 32 | bits(_mm_cmpeq_epi8(b3, lineFeed)) << 48;
#else
    std::uint64_t lineFeeds = 0;
    returns = false;
    for (std::size_t i = 0; i < ChunkSize; ++i) {
        lineFeeds |= static_cast<std::uint64_t>(data[i] == '\n') << i;
        returns = returns || data[i] == '\r';
    }
    return lineFeeds;
#endif
}

constexpr std::uint64_t EveryByte = 0x0101010101010101ULL;

// For each byte of mask, the number of bits set in it and all lower bytes.
std::uint64_t RunningBitCounts(std::uint64_t mask) {
    mask = mask - ((mask >> 1) & 0x5555555555555555ULL);
    mask = (mask & 0x3333333333333333ULL) + ((mask >> 2) & 0x3333333333333333ULL);
    mask = (mask + (mask >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return mask * EveryByte;
}

// The position of the bit set n-th (from 0) in each byte value.
struct TBitSelect {
    std::uint8_t Position[256][8] = {};
    constexpr TBitSelect() {
        for (int value = 0; value < 256; ++value) {
            int n = 0;
            for (int bit = 0; bit < 8; ++bit) {
                if ((value >> bit) & 1) {
                    Position[value][n++] = static_cast<std::uint8_t>(bit);
                }
            }
        }
    }
};
constexpr TBitSelect BitSelect;

// The position of the bit set n-th (from 0) in mask, whose running counts are counts.
// REQUIRES: mask has more than n bits set.
int SelectBit(std::uint64_t mask, std::uint64_t counts, int n) {
    // The lowest byte whose running count exceeds n holds the bit; counts never pass 64, so
    // each byte's test stays within the byte.
    const std::uint64_t above =
        ((counts | (0x80 * EveryByte)) - static_cast<std::uint64_t>(n + 1) * EveryByte) &
        (0x80 * EveryByte);
    const int byte = __builtin_ctzll(above) / 8;
    const int before = static_cast<int>(((counts << 8) >> (8 * byte)) & 0xFF);
    return 8 * byte + BitSelect.Position[(mask >> (8 * byte)) & 0xFF][n - before];
}

// Files of this size or more have their lines counted in parts on several threads.
constexpr std::size_t CountInPartsFrom = std::size_t{4} << 20;
constexpr std::size_t MaxCountParts = 8;

// Counts the line feeds of data from `from` to `to` (multiples of ChunkSize, or the end) onto
// lines, which holds those before `from`, and calls start(group, offset) for each group that
// starts there after a line feed. False, at once, at a CR or an empty line. REQUIRES: data ends
// with a line feed at size.
template <typename TStart>
bool CountLineFeeds(const char* data, std::size_t size, std::size_t from, std::size_t to,
                    std::size_t& lines, TStart start) {
    constexpr std::size_t GroupSize = TStringList::GroupSize;
    // The byte before the chunk ended a line, or there is none.
    std::uint64_t previousLineFeed = from == 0 || data[from - 1] == '\n' ? 1 : 0;
    char padded[ChunkSize] = {}; // the last bytes, padded with bytes that are no break
    for (std::size_t chunk = from; chunk < to; chunk += ChunkSize) {
        const char* bytes = data + chunk;
        if (size - chunk < ChunkSize) [[unlikely]] {
            std::memcpy(padded, bytes, size - chunk);
            bytes = padded;
        }
        bool returns = false;
        const std::uint64_t lineFeeds = FindBreaks(bytes, returns);
        if (returns || (lineFeeds & ((lineFeeds << 1) | previousLineFeed)) != 0) {
            return false;
        }
        previousLineFeed = lineFeeds >> (ChunkSize - 1);
        const std::uint64_t counts = RunningBitCounts(lineFeeds);
        const auto inChunk = static_cast<std::size_t>(counts >> 56);
        // The line feed that ends the current group is the n-th of this chunk, and every
        // sixteenth after it ends another.
        for (std::size_t n = GroupSize - 1 - lines % GroupSize; n < inChunk; n += GroupSize) {
            const std::size_t next =
                chunk +
                static_cast<std::size_t>(SelectBit(lineFeeds, counts, static_cast<int>(n))) + 1;
            if (next < size) {
                start((lines + n + 1) / GroupSize, next);
            }
        }
        lines += inChunk;
    }
    return true;
}

// The room for the group starts of a list of size bytes, whose entries hold a few bytes each.
std::size_t GroupStartsRoom(std::size_t size) {
    constexpr std::size_t fewestEntryBytes = 4;
    return size / (fewestEntryBytes * TStringList::GroupSize) + 1;
}

// The usual file, LF lines without empty ones, is already the list: only its line feeds are
// counted, into count, and every sixteenth marks the start of a group. False at a CR or an empty
// line anywhere, which sends the file to CompactLines. REQUIRES: bytes ends with a line break.
bool CountPlainLines(const std::string& bytes, std::size_t& count, TOffsetTable& groupStarts) {
    if (!bytes.empty()) {
        groupStarts.PushBack(0);
    }
    return CountLineFeeds(bytes.data(), bytes.size(), 0, bytes.size(), count,
                          [&groupStarts](std::size_t, std::size_t start) {
                              groupStarts.PushBack(static_cast<std::uint32_t>(start));
                          });
}

// CountPlainLines for a large file: counted in parts at once, and then each part notes its
// groups' starts, knowing how many lines come before it.
bool CountPlainLinesInParts(const std::string& bytes, std::size_t& count,
                            TOffsetTable& groupStarts) {
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    const std::size_t parts = std::min(MaxCountParts, size / (CountInPartsFrom / 2));
    auto partStart = [size, parts](std::size_t part) {
        return part == parts ? size : size * part / parts / ChunkSize * ChunkSize;
    };
    std::vector<std::size_t> before(parts + 1, 0);
    std::atomic<bool> plain{true};
    RunInParallel(parts, [data, size, &partStart, &before, &plain](std::size_t part) {
        std::size_t lines = 0;
        if (!CountLineFeeds(data, size, partStart(part), partStart(part + 1), lines,
                            [](std::size_t, std::size_t) {})) {
            plain = false;
        }
        before[part + 1] = lines;
    });
    if (!plain) {
        return false;
    }
    for (std::size_t part = 1; part <= parts; ++part) {
        before[part] += before[part - 1];
    }
    count = before[parts];
    std::vector<std::uint32_t> starts((count + TStringList::GroupSize - 1) / TStringList::GroupSize,
                                      0);
    RunInParallel(parts, [data, size, &partStart, &before, &starts](std::size_t part) {
        std::size_t lines = before[part];
        CountLineFeeds(data, size, partStart(part), partStart(part + 1), lines,
                       [&starts](std::size_t group, std::size_t start) {
                           starts[group] = static_cast<std::uint32_t>(start);
                       });
    });
    groupStarts.Clear();
    groupStarts.Reserve(starts.size());
    for (std::uint32_t start : starts) {
        groupStarts.PushBack(start);
    }
    return true;
}

// The general way: every line that holds bytes is moved down over the breaks and empty lines
// before it and ended with one line feed; groupStarts is filled anew. The number of lines.
// REQUIRES: bytes ends with a line break.
std::size_t CompactLines(std::string& bytes, TOffsetTable& groupStarts) {
    char* const data = bytes.data();
    const std::size_t size = bytes.size();
    groupStarts.Clear();
    groupStarts.Reserve(GroupStartsRoom(size));
    std::size_t count = 0;
    std::size_t written = 0;
    std::size_t start = 0;
    for (;;) {
        while (start < size && IsBreak(data[start])) {
            ++start;
        }
        if (start == size) {
            break;
        }
        std::size_t end = start;
        while (!IsBreak(data[end])) {
            ++end;
        }
        if (count % TStringList::GroupSize == 0) {
            groupStarts.PushBack(static_cast<std::uint32_t>(written));
        }
        if (written != start) {
            std::memmove(data + written, data + start, end - start);
        }
        written += end - start;
        data[written++] = '\n';
        ++count;
        start = end + 1;
    }
    bytes.resize(written);
    return count;
}

} // namespace

void TStringList::Add(std::string_view text) {
    Append(text, {});
}

void TStringList::Add(char first, std::string_view rest) {
    Append(std::string_view(&first, 1), rest);
}

void TStringList::Append(std::string_view head, std::string_view rest) {
    if (Buffer.size() + head.size() + rest.size() + 1 > MaxBufferSize ||
        EntryCount == std::numeric_limits<int>::max()) {
        throw std::length_error("The word list is too large");
    }
    if (head.find('\n') != std::string_view::npos || rest.find('\n') != std::string_view::npos) {
        throw std::invalid_argument("A list entry cannot hold a line feed");
    }
    if (EntryCount % GroupSize == 0) {
        GroupStarts.PushBack(static_cast<std::uint32_t>(Buffer.size()));
    }
    Buffer.append(head);
    Buffer.append(rest);
    Buffer.push_back('\n');
    ++EntryCount;
    ++FGeneration;
}

void TStringList::AddAll(std::span<const std::string_view> texts) {
    std::size_t bytes = 0;
    for (const std::string_view text : texts) {
        if (text.find('\n') != std::string_view::npos) {
            throw std::invalid_argument("A list entry cannot hold a line feed");
        }
        bytes += text.size() + 1;
    }
    if (bytes > MaxBufferSize - Buffer.size() ||
        texts.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() - EntryCount)) {
        throw std::length_error("The word list is too large");
    }
    std::size_t at = Buffer.size();
    Buffer.resize(at + bytes);
    char* const entries = Buffer.data();
    for (const std::string_view text : texts) {
        if (EntryCount % GroupSize == 0) {
            GroupStarts.PushBack(static_cast<std::uint32_t>(at));
        }
        if (!text.empty()) {
            std::memcpy(entries + at, text.data(), text.size());
        }
        at += text.size();
        entries[at++] = '\n';
        ++EntryCount;
    }
    ++FGeneration;
}

void TStringList::Reserve(std::size_t bytes, std::size_t entries) {
    Buffer.reserve(Buffer.size() + bytes + entries);
    GroupStarts.Reserve(GroupStarts.Size() + entries / GroupSize + 1);
}

void TStringList::Clear() {
    std::string().swap(Buffer);
    GroupStarts.Clear();
    EntryCount = 0;
    ++FGeneration;
}

void TStringList::ClearKeepingRoom() {
    Buffer.clear();
    GroupStarts.ClearKeepingRoom();
    EntryCount = 0;
    ++FGeneration;
}

void TStringList::SetFirstByte(int index, unsigned char value) {
    Buffer[StartOf(index)] = static_cast<char>(value);
}

void TStringList::Swap(TStringList& other) noexcept {
    Buffer.swap(other.Buffer);
    GroupStarts.Swap(other.GroupStarts);
    std::swap(EntryCount, other.EntryCount);
    // Both lists now hold other entries: neither may keep a generation that a cursor knows.
    std::uint64_t next = std::max(FGeneration, other.FGeneration) + 1;
    FGeneration = next;
    other.FGeneration = next + 1;
}

std::size_t TStringList::MemoryUsed() const {
    return Buffer.capacity() + GroupStarts.MemoryUsed();
}

std::size_t TStringList::StartOf(int index) const {
    std::size_t cursor = GroupStarts[static_cast<std::size_t>(index / GroupSize)];
    for (int skip = index % GroupSize; skip > 0; --skip) {
        Next(cursor);
    }
    return cursor;
}

void TStringList::LoadFromBytes(std::string_view bytes) {
    LoadFromOwnedBytes(std::string(bytes));
}

void TStringList::LoadFromOwnedBytes(std::string bytes) {
    // The list is built inside the file's own bytes: every line that holds bytes is moved down
    // over the breaks and empty lines before it and ended with one line feed. A file of LF lines
    // without empty ones moves nothing.
    if (bytes.size() > MaxBufferSize - 1) {
        throw std::length_error("The word list is too large");
    }
    TStringList loaded;
    loaded.GroupStarts.Reserve(GroupStartsRoom(bytes.size()));
    if (!bytes.empty() && !IsBreak(bytes.back())) {
        bytes.push_back('\n'); // ends the last line, so the search for a break needs no bound
    }
    std::size_t count = 0;
    const bool asLoaded = bytes.size() >= CountInPartsFrom
                              ? CountPlainLinesInParts(bytes, count, loaded.GroupStarts)
                              : CountPlainLines(bytes, count, loaded.GroupStarts);
    if (asLoaded && count > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw std::length_error("The word list is too large");
    }
    if (!asLoaded) {
        count = CompactLines(bytes, loaded.GroupStarts);
    }
    loaded.Buffer.swap(bytes);
    loaded.EntryCount = static_cast<int>(count);
    Swap(loaded);
}
