/*
 * Tests that TextRef tells absent text from empty text. An absent one dereferences to an empty
 * string yet compares unequal to "", while value_or and ToOptional keep the difference.
 */
#include "models/TextRef.h"

#include <gtest/gtest.h>

#include "services/RowBuilders.h"

#include <string>

namespace {

TEST(TextRef, AbsentDiffersFromEmptyAndComparesLikeAnOptionalText) {
    const TextRef absent, empty(""), text("ab");
    EXPECT_FALSE(absent.has_value());
    EXPECT_TRUE(empty.has_value());
    EXPECT_NE(absent, empty);
    EXPECT_EQ(absent, TextRef(std::nullopt));
    EXPECT_EQ(*absent, "");
    EXPECT_FALSE(absent == "");
    EXPECT_TRUE(empty == "");
    EXPECT_EQ(text, TextRef::Of(std::string("ab")));
    EXPECT_EQ(absent.value_or("x"), "x");
    EXPECT_EQ(empty.value_or("x"), "");
    EXPECT_EQ(absent.ToOptional(), std::nullopt);
    EXPECT_EQ(empty.ToOptional(), std::optional<std::string>(""));
}

}  // namespace
