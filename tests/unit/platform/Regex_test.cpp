/*
 * Checks the regex wrapper: FirstMatch gives the whole match and every group, with an empty string
 * for a group that took no part, or nullopt when nothing matches; a bad pattern throws
 * ArgumentException.
 */
#include "platform/Regex.h"

#include <gtest/gtest.h>

#include "platform/Error.h"

TEST(RegexTest, FirstMatchWithGroups) {
    // Digits after the last underscore, then any number of parenthesised suffixes, each optionally
    // after white space, up to the end.
    Regex orders(R"(_(\d+)(?:\s*\([^)]*\))*$)");
    struct Case {
        const char* Text;
        std::optional<std::string> Number;
    };
    const Case cases[] = {
        {"Orders_2024-01-01_2024-01-31_123456", "123456"},
        {"Orders_123456 (1)", "123456"},
        {"Orders_123456(1) (2)", "123456"},
        {"Orders_123456\xE2\x80\x83(1)", "123456"},          // em space is white space
        {"Orders_\xD9\xA1\xD9\xA2\xD9\xA3", "\xD9\xA1\xD9\xA2\xD9\xA3"},  // Arabic-Indic digits
        {"Orders_0123", "0123"},
        {"Orders_123456 copy", std::nullopt},
        {"Orders_123456 (1", std::nullopt},
        {"Orders123456", std::nullopt},
    };
    for (const Case& c : cases) {
        auto match = orders.FirstMatch(c.Text);
        if (!c.Number) {
            EXPECT_EQ(match, std::nullopt) << c.Text;
            continue;
        }
        ASSERT_TRUE(match) << c.Text;
        ASSERT_EQ(match->size(), 2u);
        // Index 0 is the whole match and index 1 is the digit group.
        EXPECT_EQ((*match)[1], *c.Number) << c.Text;
    }
}

TEST(RegexTest, WholeMatchAndGroupsThatTookNoPart) {
    Regex pattern(R"((a)|(b)\d{1,2})");
    auto match = pattern.FirstMatch("xxb123");
    ASSERT_TRUE(match);
    // The first match starts at b, \d{1,2} takes two of the three digits, and the unused group 1
    // comes back as an empty string.
    EXPECT_EQ(*match, (std::vector<std::string>{"b12", "", "b"}));
    EXPECT_EQ(Regex(R"(^(\d+)_)").FirstMatch("Payments_123456"), std::nullopt);
}

TEST(RegexTest, InvalidPatternIsAnArgumentException) { EXPECT_THROW(Regex("(unclosed"), ArgumentException); }
