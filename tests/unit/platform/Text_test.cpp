/*
 * Checks the Text helpers on UTF-8 input: Trim and IsBlank go by Unicode white space,
 * ToLowerInvariant lowers every script without culture rules, and the AsciiCaseBlind comparisons
 * fold only A to Z, so any other letter must match byte for byte.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

TEST(Text, TrimRemovesUnicodeWhiteSpaceOnlyAtTheEnds) {
    EXPECT_EQ(Text::Trim(" \t a b \r\n"), "a b");
    // No-break, narrow no-break, ideographic and em spaces all count as white space.
    EXPECT_EQ(Text::Trim("\u00A0\u202F\u3000x\u2003"), "x");
    EXPECT_EQ(Text::Trim("\u200Bx"), "\u200Bx");  // zero-width space is not white space
    EXPECT_EQ(Text::Trim(" \u00A0 "), "");
    // A lone lead byte whose continuation byte is missing.
    EXPECT_EQ(Text::Trim("\xC3"), "\xC3");  // a damaged sequence is kept, not dropped
}

TEST(Text, IsBlank) {
    EXPECT_TRUE(Text::IsBlank(std::optional<std::string>()));
    EXPECT_TRUE(Text::IsBlank(std::optional<std::string>("")));
    EXPECT_TRUE(Text::IsBlank(std::optional<std::string>(" \u00A0\t")));
    EXPECT_FALSE(Text::IsBlank(std::optional<std::string>(" x ")));
    EXPECT_TRUE(Text::IsBlank(std::string("  ")));
    // A plain literal works as well, and a dash is not blank.
    EXPECT_FALSE(Text::IsBlank("-"));
}

TEST(Text, ToLowerInvariantLowersEveryScriptTheSameEverywhere) {
    EXPECT_EQ(Text::ToLowerInvariant("ABC-Xl|M"), "abc-xl|m");
    EXPECT_EQ(Text::ToLowerInvariant("ÄÖÜ ΣΑΣ ДОМ"), "äöü σασ дом");
    // Culture-independent: dotted capital I lowers to a plain i, dotless i stays.
    EXPECT_EQ(Text::ToLowerInvariant("I\u0130\u0131"), "iiı");
}

TEST(Text, AsciiCaseBlindComparisonsFoldOnlyAToZ) {
    EXPECT_TRUE(Text::EqualsAsciiCaseBlind("Sub Order No", "SUB ORDER no"));
    EXPECT_FALSE(Text::EqualsAsciiCaseBlind("SKU", "SKU "));
    EXPECT_FALSE(Text::EqualsAsciiCaseBlind("\u017Fku", "sku"));  // long s is not s
    EXPECT_FALSE(Text::EqualsAsciiCaseBlind("Ä", "ä"));
    EXPECT_TRUE(Text::ContainsAsciiCaseBlind("Final Settlement Amount (INR)", "final settlement amount"));
    // An empty needle is found in any text.
    EXPECT_TRUE(Text::ContainsAsciiCaseBlind("abc", ""));
    EXPECT_FALSE(Text::ContainsAsciiCaseBlind("SK", "SKU"));
    EXPECT_TRUE(Text::EndsWithAsciiCaseBlind("Report.XLSX", ".xlsx"));
    // The text is shorter than the suffix, so it cannot end with it.
    EXPECT_FALSE(Text::EndsWithAsciiCaseBlind("xlsx", ".xlsx"));
}
