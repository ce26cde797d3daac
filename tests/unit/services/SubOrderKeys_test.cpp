#include "services/SubOrderKeys.h"

#include <gtest/gtest.h>

#include "services/DataParsingService.h"

namespace {

TEST(SubOrderKeys, OneIdPerNormalisedNumberInFirstSeenOrder) {
    // Each group holds spellings of one sub-order: the fast path (already normalised) and the
    // normalising path must meet at the same id, and the id's text is NormalizeKey's form.
    const std::vector<std::vector<std::optional<std::string>>> groups = {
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
            EXPECT_EQ(keys.Text(expected), parser.NormalizeKey(spelling)) << spelling.value_or("(absent)");
        }
    }
    EXPECT_EQ(keys.Count(), groups.size());
}

}  // namespace
