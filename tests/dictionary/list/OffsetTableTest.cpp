// The compact table of ascending offsets against a plain vector of the same values.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "dictionary/list/OffsetTable.h"

namespace {

// Values rising by small steps, with now and then a jump past what 16 bits hold, so that some
// blocks are kept whole: in the middle of a block, at its first value and at its last.
std::vector<std::uint32_t> RisingValues(std::mt19937& random, std::size_t count, int jumpOneIn) {
    std::vector<std::uint32_t> values;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value += static_cast<std::uint32_t>(random() % 300);
        if (jumpOneIn > 0 && random() % static_cast<unsigned>(jumpOneIn) == 0) {
            value += 70000 + static_cast<std::uint32_t>(random() % 100000);
        }
        values.push_back(value);
    }
    return values;
}

TEST(OffsetTableTest, HoldsEveryValueAddedOrSetByBlocks) {
    std::mt19937 random(3);
    for (int round = 0; round < 40; ++round) {
        const std::size_t count = random() % (round % 5 == 0 ? 5 : 2000);
        const std::vector<std::uint32_t> values = RisingValues(random, count, round % 3 * 40);
        TOffsetTable added;
        for (std::uint32_t value : values) {
            added.PushBack(value);
        }
        TOffsetTable set;
        set.Resize(count);
        bool allNarrow = true;
        for (std::size_t block = 0; block * TOffsetTable::BlockSize < count; ++block) {
            allNarrow =
                set.SetBlock(block, values.data() + block * TOffsetTable::BlockSize) && allNarrow;
        }
        ASSERT_EQ(added.Size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(added[i], values[i]) << "round " << round << ", value " << i;
            if (allNarrow) {
                ASSERT_EQ(set[i], values[i]) << "round " << round << ", value " << i;
            }
        }
        // A table without jumps is always set by blocks.
        EXPECT_TRUE(allNarrow || round % 3 != 0) << "round " << round;
    }
}

} // namespace
