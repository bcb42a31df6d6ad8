#include "StringList.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "FileSystem.h"

namespace {

// Every entry starts within 32-bit reach; past that the list refuses to grow.
constexpr std::size_t MaxBufferSize = std::numeric_limits<std::uint32_t>::max();

bool IsBreak(char c) {
    return c == '\n' || c == '\r';
}

int BitCount(std::uint64_t mask) {
    mask = mask - ((mask >> 1) & 0x5555555555555555ULL);
    mask = (mask & 0x3333333333333333ULL) + ((mask >> 2) & 0x3333333333333333ULL);
    mask = (mask + (mask >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((mask * 0x0101010101010101ULL) >> 56);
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
        GroupStarts.push_back(static_cast<std::uint32_t>(Buffer.size()));
    }
    Buffer.append(head);
    Buffer.append(rest);
    Buffer.push_back('\n');
    ++EntryCount;
    ++FGeneration;
}

void TStringList::Reserve(std::size_t bytes, std::size_t entries) {
    Buffer.reserve(Buffer.size() + bytes + entries);
    GroupStarts.reserve(GroupStarts.size() + entries / GroupSize + 1);
}

void TStringList::Clear() {
    std::string().swap(Buffer);
    std::vector<std::uint32_t>().swap(GroupStarts);
    EntryCount = 0;
    ++FGeneration;
}

void TStringList::Sort() {
    std::vector<std::string_view> entries;
    entries.reserve(static_cast<std::size_t>(EntryCount));
    std::size_t cursor = 0;
    for (int i = 0; i < EntryCount; ++i) {
        entries.push_back(Next(cursor));
    }
    std::sort(entries.begin(), entries.end());
    TStringList sorted;
    sorted.Reserve(Buffer.size(), entries.size());
    for (std::string_view entry : entries) {
        sorted.Add(entry);
    }
    Swap(sorted);
}

void TStringList::SetFirstByte(int index, unsigned char value) {
    Buffer[StartOf(index)] = static_cast<char>(value);
}

void TStringList::Swap(TStringList& other) noexcept {
    Buffer.swap(other.Buffer);
    GroupStarts.swap(other.GroupStarts);
    std::swap(EntryCount, other.EntryCount);
    // Both lists now hold other entries: neither may keep a generation that a cursor knows.
    std::uint64_t next = std::max(FGeneration, other.FGeneration) + 1;
    FGeneration = next;
    other.FGeneration = next + 1;
}

std::size_t TStringList::MemoryUsed() const {
    return Buffer.capacity() + GroupStarts.capacity() * sizeof(std::uint32_t);
}

std::size_t TStringList::StartOf(int index) const {
    std::size_t cursor = GroupStarts[static_cast<std::size_t>(index / GroupSize)];
    for (int skip = index % GroupSize; skip > 0; --skip) {
        Next(cursor);
    }
    return cursor;
}

void TStringList::LoadFromFile(const std::string& fileName) {
    Clear();
    LoadFromOwnedBytes(ReadFileBytes(fileName));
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
    loaded.GroupStarts.reserve(bytes.size() / (4 * GroupSize) + 1);
    if (!bytes.empty() && !IsBreak(bytes.back())) {
        bytes.push_back('\n'); // ends the last line, so the search for a break needs no bound
    }
    char* data = bytes.data();
    const std::size_t size = bytes.size();
    int count = 0;
    // The usual file, LF lines without empty ones, is already the list: only its line feeds are
    // counted, and every sixteenth marks the start of a group. A CR or an empty line anywhere
    // sends the file to the general way below.
    bool asLoaded = size == 0 || (data[0] != '\n' && std::memchr(data, '\r', size) == nullptr);
    std::uint64_t previousLineFeed = 0; // the last byte of the chunk before was a line feed
    constexpr std::size_t chunkSize = TReader::ChunkSize;
    for (std::size_t chunk = 0; asLoaded && chunk < size; chunk += chunkSize) {
        std::uint64_t mask = TReader::LineFeeds(data + chunk, size - chunk);
        if ((mask & ((mask << 1) | previousLineFeed)) != 0) {
            asLoaded = false;
            break;
        }
        previousLineFeed = mask >> (chunkSize - 1);
        const int inChunk = BitCount(mask);
        const int toGroup = GroupSize - count % GroupSize;
        if (inChunk >= toGroup) {
            // A chunk of 64 bytes can hold the ends of several groups.
            std::uint64_t ends = mask;
            for (int skip = 1; skip < toGroup; ++skip) {
                ends &= ends - 1;
            }
            for (int at = toGroup; at <= inChunk; at += GroupSize) {
                const std::size_t next =
                    chunk + static_cast<std::size_t>(__builtin_ctzll(ends)) + 1;
                if (next < size) {
                    loaded.GroupStarts.push_back(static_cast<std::uint32_t>(next));
                }
                for (int skip = 0; skip < GroupSize && ends != 0; ++skip) {
                    ends &= ends - 1;
                }
            }
        }
        count += inChunk;
    }
    if (asLoaded) {
        if (size > 0) {
            loaded.GroupStarts.insert(loaded.GroupStarts.begin(), 0);
        }
        loaded.Buffer.swap(bytes);
        loaded.EntryCount = count;
        Swap(loaded);
        return;
    }
    loaded.GroupStarts.clear();
    count = 0;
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
        if (count % GroupSize == 0) {
            loaded.GroupStarts.push_back(static_cast<std::uint32_t>(written));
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
    loaded.Buffer.swap(bytes);
    loaded.EntryCount = count;
    Swap(loaded);
}
