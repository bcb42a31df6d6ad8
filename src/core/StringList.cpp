#include "StringList.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "FileSystem.h"

namespace {

// Every entry starts within 32-bit reach; past that the list refuses to grow.
constexpr std::size_t MaxBufferSize = std::numeric_limits<std::uint32_t>::max();

} // namespace

void TStringList::Add(std::string_view text) {
    if (Buffer.size() + text.size() + 10 > MaxBufferSize ||
        EntryCount == std::numeric_limits<int>::max()) {
        throw std::length_error("The word list is too large");
    }
    if (EntryCount % GroupSize == 0) {
        GroupStarts.push_back(static_cast<std::uint32_t>(Buffer.size()));
    }
    std::size_t length = text.size();
    do {
        auto byte = static_cast<unsigned char>(length & 0x7F);
        length >>= 7;
        Buffer.push_back(static_cast<char>(length > 0 ? byte | 0x80 : byte));
    } while (length > 0);
    Buffer.append(text);
    ++EntryCount;
    ++FGeneration;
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
    sorted.Buffer.reserve(Buffer.size());
    for (std::string_view entry : entries) {
        sorted.Add(entry);
    }
    sorted.FGeneration = FGeneration + 1;
    Swap(sorted);
}

void TStringList::SetFirstByte(int index, unsigned char value) {
    std::size_t cursor = StartOf(index);
    std::string_view entry = Next(cursor);
    Buffer[static_cast<std::size_t>(entry.data() - Buffer.data())] = static_cast<char>(value);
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
    LoadFromBytes(ReadFileBytes(fileName));
}

void TStringList::LoadFromBytes(std::string_view bytes) {
    // Line breaks are never part of an entry, so the entries are the runs of bytes between
    // breaks; a final break and empty lines add nothing.
    TStringList loaded;
    loaded.Buffer.reserve(bytes.size() + bytes.size() / 8 + 16);
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t start = 0;
    while (start < size) {
        std::size_t end = start;
        while (end < size && data[end] != '\n' && data[end] != '\r') {
            ++end;
        }
        if (end > start) {
            loaded.Add(bytes.substr(start, end - start));
        }
        start = end + 1;
    }
    loaded.Buffer.shrink_to_fit();
    loaded.GroupStarts.shrink_to_fit();
    Swap(loaded);
}
