#include "StringList.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "FileSystem.h"
#include "InOutError.h"

void TStringList::Add(std::string_view text) {
    if (Buffer.size() + text.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("The word list exceeds 4 GiB");
    }
    Buffer.append(text);
    Offsets.push_back(static_cast<std::uint32_t>(Buffer.size()));
}

void TStringList::Clear() {
    Buffer.clear();
    Buffer.shrink_to_fit();
    Offsets.assign(1, 0);
    Offsets.shrink_to_fit();
}

void TStringList::Sort() {
    std::vector<int> order(static_cast<std::size_t>(Count()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [this](int a, int b) { return Get(a) < Get(b); });
    TStringList sorted;
    sorted.Reserve(Buffer.size(), order.size());
    for (int index : order) {
        sorted.Add(Get(index));
    }
    Swap(sorted);
}

void TStringList::Swap(TStringList& other) noexcept {
    Buffer.swap(other.Buffer);
    Offsets.swap(other.Offsets);
}

void TStringList::Reserve(std::size_t bytes, std::size_t entries) {
    Buffer.reserve(bytes);
    Offsets.reserve(entries + 1);
}

std::size_t TStringList::MemoryUsed() const {
    return Buffer.capacity() + Offsets.capacity() * sizeof(std::uint32_t);
}

void TStringList::LoadFromFile(const std::string& fileName) {
    Clear();
    std::string bytes = ReadFileBytes(fileName);
    LoadFromBytes(bytes);
}

void TStringList::LoadFromBytes(std::string_view bytes) {
    // Line breaks are never part of an entry, so the entries are the bytes between breaks,
    // packed together; a final break and empty lines add nothing.
    TStringList loaded;
    loaded.Reserve(bytes.size(), bytes.size() / 4 + 1);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        if (end > start) {
            loaded.Add(bytes.substr(start, end - start));
        }
        start = end + 1;
    }
    loaded.Buffer.shrink_to_fit();
    loaded.Offsets.shrink_to_fit();
    Swap(loaded);
}
