// An ascending sequence of 32-bit byte offsets, as the word list keeps for the start of every
// group of entries and the dictionary for the start of every restart word. Each block of 64
// values keeps its first value whole and every value as a 16-bit distance from it, so a value
// costs a little over two bytes instead of four; a block whose values spread over more than
// 65,535 bytes, which only very long entries make, keeps its values whole beside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class TOffsetTable {
public:
    static constexpr std::size_t BlockSize = 64;
    // The largest distance a value keeps from its block's first value in 16 bits.
    static constexpr std::uint32_t MaxDistance = 0xFFFF;

    // REQUIRES: value is not below the last value added.
    [[gnu::always_inline]] void PushBack(std::uint32_t value) {
        const std::size_t index = Distances.size();
        if (index % BlockSize == 0) {
            if (index == 0) {
                FirstBlock = value;
            } else {
                Blocks.push_back(value);
            }
            Distances.push_back(0);
            return;
        }
        std::uint64_t& block = LastBlock();
        const std::uint64_t distance = value - static_cast<std::uint32_t>(block);
        if ((block >> 32) == 0 && distance <= MaxDistance) [[likely]] {
            Distances.push_back(static_cast<std::uint16_t>(distance));
            return;
        }
        PushWide(value);
    }
    // REQUIRES: index < Size().
    [[gnu::always_inline]] std::uint32_t operator[](std::size_t index) const {
        const std::size_t at = index / BlockSize;
        const std::uint64_t block = at == 0 ? FirstBlock : Blocks[at - 1];
        if ((block >> 32) == 0) [[likely]] {
            return static_cast<std::uint32_t>(block) + Distances[index];
        }
        return Wide[(block >> 32) - 1 + index % BlockSize];
    }
    // The values at index and index + 1, read together. REQUIRES: index + 1 < Size().
    void Pair(std::size_t index, std::uint32_t& first, std::uint32_t& second) const {
        const std::size_t at = index / BlockSize;
        const std::uint64_t block = at == 0 ? FirstBlock : Blocks[at - 1];
        if ((block >> 32) == 0 && index % BlockSize != BlockSize - 1) [[likely]] {
            first = static_cast<std::uint32_t>(block) + Distances[index];
            second = static_cast<std::uint32_t>(block) + Distances[index + 1];
            return;
        }
        first = (*this)[index];
        second = (*this)[index + 1];
    }
    std::size_t Size() const { return Distances.size(); }
    bool Empty() const { return Distances.empty(); }
    // Makes room for count values in all, so that adding them allocates only in a wide block.
    void Reserve(std::size_t count) {
        Distances.reserve(count);
        Blocks.reserve(count / BlockSize);
    }
    // Makes the table count values long, all 0, for SetBlock to fill.
    void Resize(std::size_t count) {
        FirstBlock = 0;
        Blocks.assign(count > BlockSize ? (count - 1) / BlockSize : 0, 0);
        Distances.assign(count, 0);
        Wide.clear();
    }
    // Sets the values of block (BlockSize of them, or as many as the table holds from there)
    // from values, which ascend. False, leaving the block as it was, when they spread over more
    // than 65,535. Several threads may set different blocks at once.
    bool SetBlock(std::size_t block, const std::uint32_t* values);
    // Gives back the room beyond the values held.
    void ShrinkToFit() {
        Distances.shrink_to_fit();
        Blocks.shrink_to_fit();
        Wide.shrink_to_fit();
    }
    // Empties the table and keeps its room, for a table that is filled again and again.
    void ClearKeepingRoom() {
        FirstBlock = 0;
        Blocks.clear();
        Distances.clear();
        Wide.clear();
    }
    void Clear() {
        FirstBlock = 0;
        std::vector<std::uint64_t>().swap(Blocks);
        std::vector<std::uint16_t>().swap(Distances);
        std::vector<std::uint32_t>().swap(Wide);
    }
    void Swap(TOffsetTable& other) noexcept {
        std::swap(FirstBlock, other.FirstBlock);
        Blocks.swap(other.Blocks);
        Distances.swap(other.Distances);
        Wide.swap(other.Wide);
    }
    // Heap bytes held.
    std::size_t MemoryUsed() const {
        return Blocks.capacity() * sizeof(std::uint64_t) +
               Distances.capacity() * sizeof(std::uint16_t) +
               Wide.capacity() * sizeof(std::uint32_t);
    }

private:
    // Adds value to the last block, moving the block's values to Wide first if it has none there.
    void PushWide(std::uint32_t value);

    std::uint64_t& LastBlock() { return Blocks.empty() ? FirstBlock : Blocks.back(); }

    // For each block: the low 32 bits its first value; the high 32 bits 0, or 1 + the position
    // in Wide where the block's values stand whole. The first block is kept here, so that a
    // short table, as a request's candidate lists hold, allocates only its distances.
    std::uint64_t FirstBlock = 0;
    std::vector<std::uint64_t> Blocks; // the blocks after the first

    // Each value's distance from its block's first value (0 in a block kept whole).
    std::vector<std::uint16_t> Distances;
    std::vector<std::uint32_t> Wide;
};
