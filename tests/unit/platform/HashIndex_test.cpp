#include "platform/HashIndex.h"

#include <gtest/gtest.h>

#include <map>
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

TEST(HashIndex, FindOrAddAllNumbersEachItemByItsFirstOccurrenceOrTheItemHeld) {
    // Keys repeat near and far, some equal items held before, and few distinct hashes, so that
    // threads race for the same slots and an earlier item may arrive after a later one.
    const auto hashOf = [](const std::string& text) { return static_cast<uint32_t>(std::hash<std::string>()(text) % 64); };
    for (size_t threads : {0u, 4u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        TaskPool pool(threads);
        HashIndex index;
        std::vector<std::string> held;
        for (int i = 0; i < 100; ++i) NumberOf(index, held, "t" + std::to_string(i), hashOf("t" + std::to_string(i)));
        std::vector<std::string> items;
        std::vector<uint32_t> hashes;
        for (size_t i = 0; i < 100000; ++i) {
            items.push_back("t" + std::to_string(i * 7919 % 3000));
            hashes.push_back(hashOf(items.back()));
        }
        const uint32_t first = 100;
        const auto textOf = [&](uint32_t number) { return number < first ? held[number] : items[number - first]; };
        const std::vector<uint32_t> numbers =
            index.FindOrAddAll(hashes, first, [&](uint32_t number, size_t i) { return textOf(number) == items[i]; }, pool);

        std::map<std::string, uint32_t> expected;
        for (uint32_t i = 0; i < held.size(); ++i) expected.emplace(held[i], i);
        for (size_t i = 0; i < items.size(); ++i) expected.emplace(items[i], static_cast<uint32_t>(first + i));
        ASSERT_EQ(numbers.size(), items.size());
        for (size_t i = 0; i < items.size(); ++i) ASSERT_EQ(numbers[i], expected.at(items[i])) << i;
        EXPECT_EQ(index.Count(), 3000u);

        // Renumbered, the items added are found one by one under their new numbers; those held
        // before keep theirs.
        index.Renumber(first, [](uint32_t number) { return number + 1000000; }, pool);
        for (const auto& [key, number] : expected) {
            const std::string& text = key;
            const uint32_t found = index.FindOrAdd(hashOf(text), HashIndex::None - 1, [&](uint32_t item) {
                return (item < first ? held[item] : items[item - first - 1000000]) == text;
            });
            ASSERT_EQ(found, number < first ? number : number + 1000000) << text;
        }
        EXPECT_EQ(index.Count(), 3000u);
    }
}

}  // namespace
