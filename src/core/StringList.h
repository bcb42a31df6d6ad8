// A compact ordered list of byte strings: every entry lives in one contiguous buffer, found
// through a table of offsets, so a list of 350,000 short strings costs a few megabytes instead
// of one heap block per string. Positions count from 0; Add never sorts and never checks for
// duplicates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TStringList {
public:
    TStringList() : Offsets{0} {}

    void Add(std::string_view text);
    // REQUIRES: 0 <= index < Count(). The view stays valid until the list changes.
    std::string_view Get(int index) const {
        return std::string_view(Buffer).substr(Offsets[index], Offsets[index + 1] - Offsets[index]);
    }
    int Count() const { return static_cast<int>(Offsets.size()) - 1; }
    void Clear();
    // Ascending ordinal byte order.
    void Sort();
    // REQUIRES: 0 <= index < Count() and Get(index) is not empty.
    void SetFirstByte(int index, unsigned char value) {
        Buffer[Offsets[index]] = static_cast<char>(value);
    }
    void Swap(TStringList& other) noexcept;
    void Reserve(std::size_t bytes, std::size_t entries);
    // Heap bytes held by the list's own storage.
    std::size_t MemoryUsed() const;

    // Replaces the list with the lines of the file: a line ends at CR LF, LF or CR alone, a break
    // after the last line adds no entry, and empty lines hold no entry and are skipped. Throws
    // EInOutError when the file cannot be read; the list is then left empty.
    void LoadFromFile(const std::string& fileName);
    // Replaces the list with the lines of bytes, by the same rules as LoadFromFile.
    void LoadFromBytes(std::string_view bytes);

private:
    std::string Buffer;
    std::vector<std::uint32_t>
        Offsets; // Count() + 1 entries; entry i is [Offsets[i], Offsets[i+1])
};
