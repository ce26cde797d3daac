#include "platform/xlsx/read/XStringEscapes.h"

#include <gtest/gtest.h>

namespace {

TEST(XStringEscapesTest, DecodesEscapesAndLeavesEverythingElse) {
    const struct {
        const char* Text;
        const char* Decoded;
    } cases[] = {
        {"a_x000D_b", "a\rb"},
        {"_x005F_x000D_", "_x000D_"},             // an escaped underscore keeps the rest literal
        {"_x00e9_t_x00C9_", "\xC3\xA9t\xC3\x89"},  // é t É, hex digits in either case
        {"_xD83D__xDE00_", "\xF0\x9F\x98\x80"},    // a surrogate pair is one character
        {"_xD83D_", "\xEF\xBF\xBD"},               // a lone surrogate is U+FFFD
        {"_x00G1_ _x12_ x000D_ _x000D", "_x00G1_ _x12_ x000D_ _x000D"},
        {"plain", "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Decoded, DecodeXString(c.Text)) << c.Text;
}

}  // namespace
