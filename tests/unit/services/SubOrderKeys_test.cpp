#include "services/SubOrderKeys.h"

#include <gtest/gtest.h>

#include "services/DataParsingService.h"

namespace {

TEST(SubOrderKeys, OneIdPerNormalisedNumberInFirstSeenOrder) {
    // Each group holds spellings of one sub-order: the fast path (already normalised) and the
    // normalising path must meet at the same id, and the id's text is NormalizeKey's form.
    const std::vector<std::vector<TextRef>> groups = {
        {"abc1", "ABC1", " abc1", "abc1\t", "\u00A0Abc1 "},
        {"", std::nullopt, "   "},
        {"ä-1", "Ä-1", " ä-1"},
        {"a b", "A B"},
        {"\x01x", "\x01X"},
    };
    const DataParsingService parser;
    SubOrderKeys keys;
    for (uint32_t expected = 0; expected < groups.size(); ++expected) {
        for (const auto& spelling : groups[expected]) {
            EXPECT_EQ(keys.IdOf(spelling), expected) << spelling.value_or("(absent)");
            EXPECT_EQ(keys.Text(expected), parser.NormalizeKey(*spelling)) << spelling.value_or("(absent)");
        }
    }
    EXPECT_EQ(keys.Count(), groups.size());
}

TEST(SubOrderKeys, IdsAndTextsSurviveTheTableGrowing) {
    // Thousands of numbers, half of them needing a normalised copy, force the table to grow
    // several times; every spelling still finds its first id and text.
    std::vector<std::string> numbers;
    for (int i = 0; i < 5000; ++i) numbers.push_back((i % 2 ? "AB" : "ab") + std::to_string(i) + "_1");
    SubOrderKeys keys;
    for (uint32_t i = 0; i < numbers.size(); ++i) ASSERT_EQ(keys.IdOf(TextRef::Of(numbers[i])), i);
    for (uint32_t i = 0; i < numbers.size(); ++i) {
        const std::string lower = "ab" + std::to_string(i) + "_1";
        EXPECT_EQ(keys.IdOf(TextRef::Of(" " + lower)), i);
        ASSERT_EQ(keys.Text(i), lower);
    }
    EXPECT_EQ(keys.Count(), numbers.size());
}

TEST(SubOrderKeys, IdsOfManyRowsAreTheIdsGivenOneByOne) {
    // Enough rows to be split across threads: repeats near and far, spellings that need a
    // normalised copy, absent numbers, after a few ids given before.
    struct Row {
        TextRef SubOrderNo;
    };
    std::vector<std::string> numbers;
    for (int i = 0; i < 60000; ++i) numbers.push_back((i % 3 ? "s" : " S") + std::to_string(i * 7919 % 25000));
    std::vector<Row> rows;
    for (const std::string& number : numbers) rows.push_back({TextRef::Of(number)});
    rows[100].SubOrderNo = std::nullopt;
    SubOrderKeys together, oneByOne;
    for (const char* before : {"s17", "x"}) ASSERT_EQ(together.IdOf(before), oneByOne.IdOf(before));
    const std::vector<uint32_t> ids = together.IdsOf(rows);
    ASSERT_EQ(ids.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(ids[i], oneByOne.IdOf(rows[i].SubOrderNo)) << i;
    ASSERT_EQ(together.Count(), oneByOne.Count());
    for (uint32_t id = 0; id < together.Count(); ++id) ASSERT_EQ(together.Text(id), oneByOne.Text(id));
    // The table keeps working for numbers given after.
    EXPECT_EQ(together.IdOf("S24999"), oneByOne.IdOf("S24999"));
    const uint32_t added = together.IdOf("new");
    EXPECT_EQ(added, together.Count() - 1);
}

}  // namespace
