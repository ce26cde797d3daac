#include "platform/HashIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Finds `text` among `items` through `index`, adding it when new; returns its item number.
uint32_t NumberOf(HashIndex& index, std::vector<std::string>& items, const std::string& text, uint32_t hash) {
    const uint32_t found = index.FindOrAdd(hash, static_cast<uint32_t>(items.size()),
                                           [&](uint32_t item) { return items[item] == text; });
    if (found != HashIndex::None) return found;
    items.push_back(text);
    return static_cast<uint32_t>(items.size() - 1);
}

TEST(HashIndex, FindsEachItemUnderItsHashThroughCollisionsAndGrowth) {
    // Few distinct hashes, so that many items share one, and enough items to grow the table
    // from its first size several times; slots wrap round the table's end (hash UINT32_MAX).
    const auto hashOf = [](int i) { return i % 5 == 0 ? UINT32_MAX : static_cast<uint32_t>(i % 37); };
    HashIndex index;
    std::vector<std::string> items;
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(NumberOf(index, items, "t" + std::to_string(i), hashOf(i)), uint32_t(i));
    for (int i = 2999; i >= 0; --i) ASSERT_EQ(NumberOf(index, items, "t" + std::to_string(i), hashOf(i)), uint32_t(i));
    EXPECT_EQ(index.Count(), 3000u);
    EXPECT_EQ(items.size(), 3000u);
    // An equal item under another hash is not found: the hash decides where to look.
    EXPECT_EQ(NumberOf(index, items, "t1", 2), 3000u);
}

TEST(HashIndex, ComparesOnlyItemsWhoseHashIsTheOneSought) {
    // Hashes that differ only above the bits that pick a slot: every item starts at the same slot
    // and one long run forms, yet a lookup compares no item of another hash.
    HashIndex index;
    index.Reserve(1000);
    std::vector<std::string> items;
    for (uint32_t i = 0; i < 1000; ++i) NumberOf(index, items, "t" + std::to_string(i), i << 16);
    int compared = 0;
    const uint32_t found = index.FindOrAdd(999u << 16, 1000, [&](uint32_t item) {
        ++compared;
        return items[item] == "t999";
    });
    EXPECT_EQ(found, 999u);
    EXPECT_EQ(compared, 1);
    EXPECT_EQ(index.Count(), 1000u);
}

}  // namespace
