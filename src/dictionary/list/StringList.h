// A compact ordered list of byte strings. Every entry lives in one contiguous buffer followed by
// a line feed, and only every GroupSize-th entry's start is kept, so a list of 350,000 short
// strings costs little more than its bytes, and the buffer is the list's own file form: the
// entries one a line. Positions count from 0; Add never sorts and never checks for duplicates.
// Reading in order through a cursor costs nothing extra; Get(index) walks at most GroupSize - 1
// entries. An entry never holds a line feed.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Simd.h"
#include "dictionary/list/OffsetTable.h"

class TStringList {
public:
    static constexpr int GroupSize = 16;

    // Throws std::invalid_argument when text holds a line feed.
    void Add(std::string_view text);
    // Adds the entry made of first followed by rest, without building it first. Throws as Add.
    void Add(char first, std::string_view rest);
    // Adds every entry of texts in order, as Add would one by one, making room for them at once.
    // Throws as Add, adding none.
    void AddAll(std::span<const std::string_view> texts);
    // Makes room for entries holding bytes in all, so that adding them allocates nothing.
    void Reserve(std::size_t bytes, std::size_t entries);
    // REQUIRES: 0 <= index < Count(). The view stays valid until the list changes.
    std::string_view Get(int index) const {
        std::size_t cursor = StartOf(index);
        return Next(cursor);
    }
    int Count() const { return EntryCount; }
    void Clear();
    // Empties the list and keeps its room, so that a list filled again and again allocates only
    // when it grows past the most it has held.
    void ClearKeepingRoom();
    // REQUIRES: 0 <= index < Count(), Get(index) is not empty and value is not a line feed.
    void SetFirstByte(int index, unsigned char value);
    void Swap(TStringList& other) noexcept;
    // Heap bytes held by the list's own storage.
    std::size_t MemoryUsed() const;
    // Changes with every change of the entries' positions, so that a reader can tell whether a
    // cursor it kept still points where it did.
    std::uint64_t Generation() const { return FGeneration; }
    // Every entry followed by a line feed, in order.
    std::string_view Lines() const { return Buffer; }

    // A cursor at the start of the entry at index. REQUIRES: 0 <= index < Count().
    std::size_t StartOf(int index) const;
    // The entry under cursor, moving cursor to the next entry. REQUIRES: cursor was given by
    // StartOf or Next and stands before the end of the list.
    std::string_view Next(std::size_t& cursor) const {
        const char* start = Buffer.data() + cursor;
        const char* end = start;
        // Entries are short: where sixteen bytes can be read, one read finds a line feed among
        // them without a branch per byte.
#if WENDRAKE_USE_SSE2
        if (Buffer.size() - cursor >= SimdBytes) {
            end += FirstLineFeed(start);
        }
#else
        if constexpr (std::endian::native == std::endian::little) {
            if (Buffer.size() - cursor >= 8) {
                std::uint64_t bytes = 0;
                std::memcpy(&bytes, start, sizeof bytes);
                const std::uint64_t x = bytes ^ 0x0A0A0A0A0A0A0A0AULL;
                const std::uint64_t lineFeeds =
                    (x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL;
                end += lineFeeds != 0 ? std::countr_zero(lineFeeds) / 8 : 8;
            }
        }
#endif
        while (*end != '\n') {
            ++end;
        }
        cursor += static_cast<std::size_t>(end - start) + 1;
        return std::string_view(start, static_cast<std::size_t>(end - start));
    }

    // Replaces the list with the lines of bytes: a line ends at CR LF, LF or CR alone, a break
    // after the last line adds no entry, and empty lines hold no entry and are skipped.
    void LoadFromBytes(std::string_view bytes);
    // The same with bytes that the list takes over, so that they need no copy.
    void LoadFromOwnedBytes(std::string bytes);

private:
    // Adds the entry made of head followed by rest.
    void Append(std::string_view head, std::string_view rest);

    std::string Buffer;
    TOffsetTable GroupStarts; // the start of entries 0, GroupSize, 2 * GroupSize...
    int EntryCount = 0;
    std::uint64_t FGeneration = 0;
};
