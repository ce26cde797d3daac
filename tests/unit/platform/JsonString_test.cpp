/*
 * Checks JsonString's quoting and escaping against fixed input and output pairs.
 */
#include "platform/JsonString.h"

#include <gtest/gtest.h>

TEST(JsonString, EscapesWhatJsonRequiresAndKeepsTheRest) {
    const struct {
        std::string_view Text;
        const char* Expected;
    } cases[] = {
        {"", "\"\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\r\t", "\"\\n\\r\\t\""},
        {std::string_view("\x01\x1f\0", 3), "\"\\u0001\\u001f\\u0000\""},
        {"Caf\xC3\xA9 \x7f", "\"Caf\xC3\xA9 \x7f\""},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonString(c.Text), c.Expected) << c.Expected;
}
