#include "services/domain/SubOrderKeys.h"

#include <gtest/gtest.h>

#include "services/domain/DataParsingService.h"
#include "services/domain/TextStore.h"

namespace {

TEST(SubOrderKeys, KeyIsTheNormalisedNumberAndOneIdPerKeyInFirstSeenOrder) {
    // Each group holds spellings of one sub-order: the fast path (already normalised) and the
    // normalising path must give NormalizeKey's form, and meet at the same id.
    const std::vector<std::vector<TextRef>> groups = {
        {"abc1", "ABC1", " abc1", "abc1\t", "\u00A0Abc1 "},
        {"", std::nullopt, "   "},
        {"ä-1", "Ä-1", " ä-1"},
        {"a b", "A B"},
        {"\x01x", "\x01X"},
    };
    const DataParsingService parser;
    TextStore::Arena arena;
    SubOrderKeys keys;
    for (uint32_t expected = 0; expected < groups.size(); ++expected) {
        for (const TextRef& spelling : groups[expected]) {
            const TextRef key = SubOrderKeys::KeyOf(spelling, arena);
            ASSERT_TRUE(key) << spelling.value_or("(absent)");
            EXPECT_EQ(*key, parser.NormalizeKey(*spelling)) << spelling.value_or("(absent)");
            EXPECT_EQ(keys.IdOf(*key), expected) << spelling.value_or("(absent)");
            EXPECT_EQ(keys.Text(expected), *key);
        }
    }
    EXPECT_EQ(keys.Count(), groups.size());
    // An already normalised number is its own key: nothing is copied.
    const TextRef number = "so-1";
    EXPECT_EQ(SubOrderKeys::KeyOf(number, arena).View().data(), number.View().data());
}

TEST(SubOrderKeys, IdsAndTextsSurviveTheTableGrowing) {
    // Thousands of keys force the table to grow several times; every key still finds its first
    // id and text.
    std::vector<std::string> numbers;
    for (int i = 0; i < 5000; ++i) numbers.push_back("ab" + std::to_string(i) + "_1");
    SubOrderKeys keys;
    for (uint32_t i = 0; i < numbers.size(); ++i) ASSERT_EQ(keys.IdOf(numbers[i]), i);
    for (uint32_t i = 0; i < numbers.size(); ++i) {
        const std::string again = "ab" + std::to_string(i) + "_1";
        EXPECT_EQ(keys.IdOf(again), i);
        ASSERT_EQ(keys.Text(i), again);
    }
    EXPECT_EQ(keys.Count(), numbers.size());
}

TEST(SubOrderKeys, IdsOfManyRowsAreTheIdsGivenOneByOne) {
    // Enough rows to be split across threads: repeats near and far, keys made by normalising,
    // absent numbers, after a few ids given before; then a second list of rows, half of whose
    // keys the first one gave ids.
    struct Row {
        TextRef SubOrderKey;
    };
    TextStore::Arena arena;
    const auto rowsOf = [&](int count, int offset) {
        std::vector<Row> rows;
        for (int i = 0; i < count; ++i) {
            const std::string number = (i % 3 ? "s" : " S") + std::to_string(offset + i * 7919 % 25000);
            rows.push_back({SubOrderKeys::KeyOf(arena.Keep(number), arena)});
        }
        rows[100].SubOrderKey = SubOrderKeys::KeyOf(std::nullopt, arena);
        return rows;
    };
    const std::vector<Row> rows = rowsOf(60000, 0), moreRows = rowsOf(60000, 12500);
    for (size_t threads : {0u, 4u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        TaskPool pool(threads);
        SubOrderKeys together, oneByOne;
        for (const char* before : {"s17", "x"}) ASSERT_EQ(together.IdOf(before), oneByOne.IdOf(before));
        for (const std::vector<Row>* list : {&rows, &moreRows}) {
            const std::vector<uint32_t> ids = together.IdsOf(*list, pool);
            ASSERT_EQ(ids.size(), list->size());
            for (size_t i = 0; i < list->size(); ++i) ASSERT_EQ(ids[i], oneByOne.IdOf(*(*list)[i].SubOrderKey)) << i;
        }
        ASSERT_EQ(together.Count(), oneByOne.Count());
        for (uint32_t id = 0; id < together.Count(); ++id) ASSERT_EQ(together.Text(id), oneByOne.Text(id));
        // The table keeps working for keys given after.
        EXPECT_EQ(together.IdOf("s24999"), oneByOne.IdOf("s24999"));
        const uint32_t added = together.IdOf("new");
        EXPECT_EQ(added, together.Count() - 1);
    }
}

}  // namespace
