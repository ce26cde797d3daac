/*
 * Asks for huge pages over an empty range, a short unaligned one and most of a 5 MB block, then
 * checks that every byte kept its content.
 */
#include "platform/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(MemoryTest, HugePagesAreOnlyAHintThatKeepsTheContent) {
    std::vector<char> block((5u << 20) + 123, 'x');
    for (const auto& [offset, size] : std::vector<std::pair<size_t, size_t>>{{0, 0}, {1, 100}, {7, block.size() - 7}}) {
        Memory::PreferHugePages(block.data() + offset, size);
    }
    block.back() = 'y';
    EXPECT_EQ(std::count(block.begin(), block.end(), 'x'), static_cast<std::ptrdiff_t>(block.size() - 1));
}

}  // namespace
