/*
 * Checks how number formats are sorted into dates, durations and plain numbers, first by built-in
 * format id and then by custom format code. Each failed expectation prints the id or code it was
 * given.
 */
#include "platform/xlsx/read/NumberFormatKind.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberFormatKindTest, BuiltInIds) {
    for (const int id : {14, 15, 16, 17, 22}) EXPECT_EQ(NumberFormatKind::Date, ClassifyBuiltInNumberFormat(id)) << id;
    for (const int id : {18, 19, 20, 21, 45, 46, 47})
        EXPECT_EQ(NumberFormatKind::Duration, ClassifyBuiltInNumberFormat(id)) << id;
    for (const int id : {0, 1, 2, 9, 13, 23, 44, 48, 49})
        EXPECT_EQ(NumberFormatKind::Number, ClassifyBuiltInNumberFormat(id)) << id;
}

// Colours, quoted text, escaped letters and currency brackets all contain letters that look like
// date tokens, yet each of these cases expects Number. An m counts as minutes when it follows h or
// comes before s, as in h:mm and mm:ss.
TEST(NumberFormatKindTest, CustomCodes) {
    const struct {
        const char* Code;
        NumberFormatKind Kind;
    } cases[] = {
        {"yyyy\\-mm\\-dd", NumberFormatKind::Date},
        {"DD/MM/YY HH:MM", NumberFormatKind::Date},
        {"mmm", NumberFormatKind::Date},
        {"m/d", NumberFormatKind::Date},
        {"[$-411]ggge\"年\"m\"月\"d\"日\"", NumberFormatKind::Date},
        {"h:mm AM/PM", NumberFormatKind::Duration},
        {"[h]:mm:ss", NumberFormatKind::Duration},
        {"[mm]:ss", NumberFormatKind::Duration},
        {"mm:ss", NumberFormatKind::Duration},  // m before s means minutes
        {"h:mm", NumberFormatKind::Duration},   // m after h means minutes
        {"[Red]0", NumberFormatKind::Number},
        {"[Magenta]#,##0.00", NumberFormatKind::Number},
        {"\"day\"0", NumberFormatKind::Number},
        {"0\\d", NumberFormatKind::Number},
        {"_(* #,##0_);_(* (#,##0)", NumberFormatKind::Number},
        {"General", NumberFormatKind::Number},
        {"0.00E+00", NumberFormatKind::Number},
        {"[$₹-4009] #,##0.00", NumberFormatKind::Number},
        {"0%", NumberFormatKind::Number},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Kind, ClassifyNumberFormatCode(c.Code)) << c.Code;
}

}  // namespace
