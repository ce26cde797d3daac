#include "platform/CultureDateParser.h"

#include <gtest/gtest.h>

namespace {

// Which cell patterns (date, time) the parser claims to read back, under the conventions it is
// built with; each refused case breaks one condition the parser's reading depends on.
TEST(CultureDateParserTest, ClaimsToReadBackOnlyPatternsItsGrammarTakes) {
    using Order = CultureDateParser::Order;
    const CultureDateParser::Conventions dayFirst{Order::DayMonthYear, "/", ":", ".", "am", "pm"};
    const CultureDateParser::Conventions monthFirst{Order::MonthDayYear, "/", ":", ".", "AM", "PM"};
    const CultureDateParser::Conventions dotted{Order::DayMonthYear, ".", ".", ",", "AM", "PM"};
    const struct {
        CultureDateParser::Conventions Conventions;
        const char* Date;
        const char* Time;
        bool Claimed;
    } cases[] = {
        {dayFirst, "dd/MM/yyyy", "h:mm:ss a", true},
        {monthFirst, "M/d/yyyy", "h:mm:ss a", true},
        {monthFirst, "yyyy/MM/dd", "HH:mm:ss", true},
        {dotted, "d.M.yyyy", "H.mm.ss", true},
        {dayFirst, "MM/dd/yyyy", "HH:mm:ss", false},   // month first where the culture reads day first
        {monthFirst, "yyyy/dd/MM", "HH:mm:ss", false},  // year first reads month before day
        {monthFirst, "M/d/yy", "HH:mm:ss", false},      // two-digit year
        {monthFirst, "M/d/yyyyy", "HH:mm:ss", false},   // five-digit year
        {monthFirst, "M/d-yyyy", "HH:mm:ss", false},    // two separators
        {dotted, "d/M/yyyy", "H.mm.ss", false},         // not the culture's separator
        {monthFirst, "M/d/yyyy G", "HH:mm:ss", false},  // an era
        {monthFirst, "M/'d'/yyyy", "HH:mm:ss", false},  // quoted
        {monthFirst, "MMM d/yyyy", "HH:mm:ss", false},  // month name
        {monthFirst, "M/d/yyyy", "HH:mm", false},       // no seconds
        {monthFirst, "M/d/yyyy", "HH:mm:ss.SSS", false},  // a fraction
        {monthFirst, "M/d/yyyy", "h:mm:ss", false},     // 12-hour clock without designator
        {monthFirst, "M/d/yyyy", "H:mm:ss a", false},   // 24-hour clock with designator
        {monthFirst, "M/d/yyyy", "a h:mm:ss", false},   // designator first
        {monthFirst, "M/d/yyyy", "h:mm:ssa", false},    // designator without a space
        {monthFirst, "M/d/yyyy", "K:mm:ss a", false},   // hours 0-11
        {monthFirst, "M/d/yyyy", "HH.mm.ss", false},    // not the culture's time separator
        {CultureDateParser::Conventions{Order::MonthDayYear, "/", ":", ".", "AM", "am"}, "M/d/yyyy", "h:mm:ss a",
         false},  // designators alike
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CultureDateParser(c.Conventions).ReadsBackEveryText(c.Date, c.Time), c.Claimed)
            << c.Date << " " << c.Time;
    }
}

}  // namespace
