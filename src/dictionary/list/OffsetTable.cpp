/*
 * Keeps a block's values whole once a distance no longer fits 16 bits, or sets a block of short
 * distances at once.
 */
#include "dictionary/list/OffsetTable.h"

#include <algorithm>

void TOffsetTable::PushWide(std::uint32_t value) {
    std::uint64_t& block = LastBlock();
    if ((block >> 32) == 0) {
        const std::size_t first = Distances.size() / BlockSize * BlockSize;
        const std::uint32_t base = static_cast<std::uint32_t>(block);
        const std::size_t at = Wide.size();
        // Reading adds a value's place in its block to one position in Wide, so the block's
        // earlier values must go there first, in order.
        for (std::size_t i = first; i < Distances.size(); ++i) {
            Wide.push_back(base + Distances[i]);
            Distances[i] = 0;
        }
        block |= static_cast<std::uint64_t>(at + 1) << 32;
    }
    Wide.push_back(value);
    Distances.push_back(0);
}

bool TOffsetTable::SetBlock(std::size_t block, const std::uint32_t* values) {
    const std::size_t first = block * BlockSize;
    const std::size_t count = std::min(BlockSize, Distances.size() - first);
    // The values ascend, so the last distance is the largest; testing it before any write leaves a
    // refused block untouched.
    if (values[count - 1] - values[0] > MaxDistance) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        Distances[first + i] = static_cast<std::uint16_t>(values[i] - values[0]);
    }
    (block == 0 ? FirstBlock : Blocks[block - 1]) = values[0];
    return true;
}
