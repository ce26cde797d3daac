#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

namespace {

// Unlike Culture_test's Show, this always writes three zero-padded millisecond digits, so whole
// seconds end in .000. The eight-byte buffer holds the dot, three digits and the terminator.
std::string Show(const std::optional<DateTime>& value) {
    if (!value) return "<none>";
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03d", value->Millisecond());
    return value->ToIsoDateTime() + millis;
}

TEST(DateTimeTest, FromPartsValidatesEveryPart) {
    const struct {
        int Year, Month, Day, Hour, Minute, Second, Millisecond;
        // The year must be 1 to 9999. 1900 is not a leap year while 2000 is, by the Gregorian
        // century rule. Hour, minute, second and millisecond must be below 24, 60, 60 and 1000,
        // and none may be negative.
        bool Valid;
    } cases[] = {
        {2024, 2, 29, 0, 0, 0, 0, true},   {2023, 2, 29, 0, 0, 0, 0, false},  {1900, 2, 29, 0, 0, 0, 0, false},
        {2000, 2, 29, 0, 0, 0, 0, true},   {2024, 4, 31, 0, 0, 0, 0, false},  {2024, 12, 31, 0, 0, 0, 0, true},
        {2024, 13, 1, 0, 0, 0, 0, false},  {2024, 0, 1, 0, 0, 0, 0, false},   {2024, 1, 0, 0, 0, 0, 0, false},
        {1, 1, 1, 0, 0, 0, 0, true},       {0, 12, 31, 0, 0, 0, 0, false},    {9999, 12, 31, 23, 59, 59, 999, true},
        {10000, 1, 1, 0, 0, 0, 0, false},  {2024, 1, 1, 24, 0, 0, 0, false},  {2024, 1, 1, 0, 60, 0, 0, false},
        {2024, 1, 1, 0, 0, 60, 0, false},  {2024, 1, 1, 0, 0, 0, 1000, false}, {2024, 1, 1, -1, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        const auto value = DateTime::FromParts(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second, c.Millisecond);
        // The ASSERT stops at the first wrong validity. For valid values, each part must then read
        // back unchanged.
        ASSERT_EQ(value.has_value(), c.Valid) << c.Year << "-" << c.Month << "-" << c.Day << " " << c.Hour << ":"
                                              << c.Minute << ":" << c.Second << "." << c.Millisecond;
        if (!value) continue;
        EXPECT_EQ(value->Year(), c.Year);
        EXPECT_EQ(value->Month(), c.Month);
        EXPECT_EQ(value->Day(), c.Day);
        EXPECT_EQ(value->Hour(), c.Hour);
        EXPECT_EQ(value->Minute(), c.Minute);
        EXPECT_EQ(value->Second(), c.Second);
        EXPECT_EQ(value->Millisecond(), c.Millisecond);
    }
}

TEST(DateTimeTest, EveryDayOfTheRangeRoundTripsThroughItsParts) {
    // Walks the whole calendar day by day: catches off-by-one errors at month, leap and century ends.
    int64_t expectedDays = 0;
    // Day 31 is tried in every month, and the dates FromParts refuses are skipped, so expectedDays
    // counts only real days. Each real day must start exactly 86,400,000 ms after the one before,
    // with 0001-01-01 at zero.
    for (int year = 1; year <= 9999; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 31; ++day) {
                const auto value = DateTime::FromParts(year, month, day);
                if (!value) continue;
                ASSERT_EQ(value->TotalMilliseconds(), expectedDays * 86400000) << year << "-" << month << "-" << day;
                // Packs the parts into one number, for example 2024-06-01 as 20240601, so a single
                // comparison checks all three.
                ASSERT_EQ(value->Year() * 10000 + value->Month() * 100 + value->Day(), year * 10000 + month * 100 + day);
                ++expectedDays;
            }
    EXPECT_EQ(expectedDays, 3652059);  // days from 0001-01-01 to 9999-12-31 inclusive
}

TEST(DateTimeTest, DayOfWeekAndDate) {
    // ISO weekday numbers run from 1 for Monday to 7 for Sunday. 0001-01-01 is a Monday in the
    // proleptic Gregorian calendar, and 2024-06-01 a Saturday.
    EXPECT_EQ(DateTime::FromParts(1, 1, 1)->DayOfWeekIso(), 1);
    EXPECT_EQ(DateTime::FromParts(2024, 6, 1)->DayOfWeekIso(), 6);
    EXPECT_EQ(DateTime::FromParts(2024, 6, 2)->DayOfWeekIso(), 7);
    EXPECT_EQ(DateTime::FromParts(2024, 6, 3)->DayOfWeekIso(), 1);
    // Date() drops the whole time of day, milliseconds included.
    EXPECT_EQ(DateTime::FromParts(2024, 6, 1, 18, 30, 5, 7)->Date(), *DateTime::FromParts(2024, 6, 1));
    EXPECT_LT(*DateTime::FromParts(2024, 6, 1, 23, 59, 59, 999), *DateTime::FromParts(2024, 6, 2));
}

TEST(DateTimeTest, TextForms) {
    // ToIsoDate pads the year to four digits. ToFileStamp is yyyyMMdd_HHmmss with no milliseconds,
    // and a default DateTime is 0001-01-01 at midnight.
    const DateTime value = *DateTime::FromParts(2024, 6, 1, 8, 5, 9, 999);
    EXPECT_EQ(value.ToIsoDate(), "2024-06-01");
    EXPECT_EQ(DateTime::FromParts(987, 10, 23, 23, 59)->ToIsoDate(), "0987-10-23");
    EXPECT_EQ(DateTime::FromParts(9999, 12, 31, 23, 59)->ToIsoDate(), "9999-12-31");
    EXPECT_EQ(value.ToIsoDateTime(), "2024-06-01 08:05:09");
    EXPECT_EQ(value.ToFileStamp(), "20240601_080509");
    EXPECT_EQ(DateTime().ToIsoDateTime(), "0001-01-01 00:00:00");
    EXPECT_EQ(DateTime::FromParts(9999, 12, 31, 23, 59, 59)->ToFileStamp(), "99991231_235959");
}

TEST(DateTimeTest, FromIsoDateTakesExactlyTheIsoForm) {
    EXPECT_EQ(DateTime::FromIsoDate("2024-06-01"), DateTime::FromParts(2024, 6, 1));
    EXPECT_EQ(DateTime::FromIsoDate("0001-01-01"), DateTime());
    EXPECT_EQ(DateTime::FromIsoDate("9999-12-31"), DateTime::FromParts(9999, 12, 31));
    // Only exactly yyyy-MM-dd is accepted. Single-digit fields, surrounding spaces, another
    // separator, a sign, a time part, year 0 and a day the month lacks are all refused.
    for (std::string_view text : {"", "2024-6-01", "2024-06-1", " 2024-06-01", "2024-06-01 ", "2024/06/01",
                                  "2024-06-0x", "+024-06-01", "2024-02-30", "2024-13-01", "0000-01-01",
                                  "2024-06-01T00:00"})
        EXPECT_FALSE(DateTime::FromIsoDate(text)) << text;
}

TEST(DateTimeTest, FromExactPatternTakesTheFieldsWhereThePatternPutsThem) {
    EXPECT_EQ(DateTime::FromExactPattern("01-06-2024", "dd-MM-yyyy"), DateTime::FromParts(2024, 6, 1));
    EXPECT_EQ(DateTime::FromExactPattern("06/01/2024", "MM/dd/yyyy"), DateTime::FromParts(2024, 6, 1));
    EXPECT_EQ(DateTime::FromExactPattern("20240601", "yyyyMMdd"), DateTime::FromParts(2024, 6, 1));
    const struct {
        const char* Text;
        const char* Pattern;
    } refused[] = {{"1-06-2024", "dd-MM-yyyy"}, {"01-06-2024 ", "dd-MM-yyyy"}, {"01/06/2024", "dd-MM-yyyy"},
                   {"13/01/2024", "MM/dd/yyyy"}, {"30-02-2024", "dd-MM-yyyy"}, {"", "dd-MM-yyyy"}};
    for (const auto& c : refused) EXPECT_FALSE(DateTime::FromExactPattern(c.Text, c.Pattern)) << c.Text;
}

TEST(DateTimeTest, FromOADate) {
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double Serial;
        const char* Expected;
    } cases[] = {
        {0, "1899-12-30 00:00:00.000"},
        {1.5, "1899-12-31 12:00:00.000"},
        {45444, "2024-06-01 00:00:00.000"},
        {45444.75, "2024-06-01 18:00:00.000"},
        // Rounded to the nearest millisecond.
        {45444 + 0.4 / 86400000, "2024-06-01 00:00:00.000"},
        {45444 + 0.6 / 86400000, "2024-06-01 00:00:00.001"},
        {45444.99999999, "2024-06-01 23:59:59.999"},
        {45444.999999999, "2024-06-02 00:00:00.000"},
        // Negative: the whole part counts back, the fraction still adds the time of day.
        {-1.25, "1899-12-29 06:00:00.000"},
        {-0.5, "1899-12-30 12:00:00.000"},
        {-1, "1899-12-29 00:00:00.000"},
        // The open interval (-657435, 2958466).
        {-657434.5, "0100-01-01 12:00:00.000"},
        {-657434, "0100-01-01 00:00:00.000"},
        {-657435, "<none>"},
        {2958465.9999999, "9999-12-31 23:59:59.991"},
        {2958465.999999999, "<none>"},
        {2958466, "<none>"},
        {3000000, "<none>"},
        {-1e10, "<none>"},
        {std::nan(""), "<none>"},
        {infinity, "<none>"},
        {-infinity, "<none>"},
    };
    for (const auto& c : cases) EXPECT_EQ(Show(DateTime::FromOADate(c.Serial)), c.Expected) << c.Serial;
}

TEST(DateTimeTest, ToOADateInvertsFromOADate) {
    // These serials are exact in binary: 0.75 of a day is 18:00, and -1.25 is a day back plus six
    // hours.
    EXPECT_EQ(DateTime::FromParts(2024, 6, 1, 18)->ToOADate(), 45444.75);
    EXPECT_EQ(DateTime::FromParts(1899, 12, 29, 6)->ToOADate(), -1.25);
    EXPECT_EQ(DateTime::FromParts(1899, 12, 30)->ToOADate(), 0.0);
    EXPECT_EQ(DateTime::FromParts(100, 1, 1)->ToOADate(), -657434.0);
    // Going from value to serial and back must give the same value. The serial may differ from the
    // original by half a millisecond plus a 1e-9 relative allowance for double rounding, and 1.0 /
    // 86400000 is one millisecond after day 0.
    for (double serial : {45444.123456789, -1.25, -657434.5, 2958465.9999999, 1.0 / 86400000}) {
        const auto value = DateTime::FromOADate(serial);
        ASSERT_TRUE(value) << serial;
        EXPECT_EQ(DateTime::FromOADate(value->ToOADate()), value) << serial;
        EXPECT_NEAR(value->ToOADate(), serial, 0.5 / 86400000 + 1e-9 * std::abs(serial)) << serial;
    }
}

}  // namespace
