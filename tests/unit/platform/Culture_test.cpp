/*
 * Checks the culture layer against fixed expectations. It covers how locale names map to shared
 * culture objects, each culture's separators, grouping and patterns, and the number, currency,
 * double and date text it writes. It also checks that date text parses back, on one thread and on
 * many, and that a user's overrides apply only when they stay unambiguous. Most tests switch the
 * process-wide current culture through Named, so the fixture's CultureScope puts back the culture
 * that was current before each test. The environment tests run in a child process, so the parent's
 * culture is never touched.
 */
#include "platform/Culture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "CultureScope.h"
#include "LocaleVariables.h"

namespace {

// Changes global state on every call: it makes the named culture current for the whole process and
// returns it. Tests compare the returned references by address, which works only because an equal
// name gives back the same culture object.
const Culture& Named(const std::string& name) {
    Culture::SetCurrent(name);
    return Culture::Current();
}

// Every test leaves the current culture as it found it.
class CultureTest : public testing::Test {
    // Built before each test body runs. It remembers the culture current at that moment and makes
    // C current, so every test starts from the invariant culture. Its destructor restores the
    // remembered one even when a test fails partway.
    CultureScope restore_{"C"};
};

// The optional is dereferenced without a check, so every text passed here must be a valid
// invariant decimal.
Decimal D(std::string_view text) { return *Decimal::ParseInvariant(text); }

// The same precondition applies here: the parts must form a valid date and time. The defaulted
// parts make At(2024, 6, 1) midnight with zero milliseconds.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0) {
    return *DateTime::FromParts(year, month, day, hour, minute, second, millisecond);
}

std::string Show(const std::optional<DateTime>& value) {
    if (!value) return "none";
    return value->ToIsoDateTime() + (value->Millisecond() ? "." + std::to_string(value->Millisecond()) : "");
}

}  // namespace

// Each name, the empty one included, must resolve to the one invariant object. Comparing addresses
// proves this beyond what IsInvariant alone would show.
TEST_F(CultureTest, NamesMapToCulturesAndCOrPosixToTheInvariantOne) {
    for (std::string name : {"C", "POSIX", "", "C.UTF-8", "en_US_POSIX"}) {
        EXPECT_TRUE(Named(name).IsInvariant()) << name;
        EXPECT_EQ(&Named(name), &Culture::Invariant()) << name;
    }
    // An encoding suffix such as .UTF-8 is dropped from the reported name.
    EXPECT_EQ(Named("de_DE.UTF-8").Name(), "de_DE");
    EXPECT_FALSE(Named("de_DE.UTF-8").IsInvariant());
    EXPECT_EQ(&Named("en_IN"), &Named("en_IN.utf8"));  // built once, then reused
}

TEST_F(CultureTest, ConventionsOfTheUsualCultures) {
    struct Case {
        std::string Name, Decimal, Group;
        std::vector<int> Sizes;
        std::string Currency, ShortDate, LongTime, ShortTime;
    };
    // Sizes lists group widths from the decimal point leftwards. For en_IN, {3, 2} means a first
    // group of three digits and then groups of two, which gives 12,34,567 in the next test.
    const Case cases[] = {
        {"C", ".", ",", {3}, "¤", "MM/dd/yyyy", "HH:mm:ss", "HH:mm"},
        {"en_US", ".", ",", {3}, "$", "M/d/yyyy", "h:mm:ss a", "h:mm a"},
        {"en_IN", ".", ",", {3, 2}, "₹", "dd/MM/yyyy", "h:mm:ss a", "h:mm a"},
        {"de_DE", ",", ".", {3}, "€", "dd.MM.yyyy", "HH:mm:ss", "HH:mm"},
    };
    // Each culture becomes current in turn. The sign and time separator checks expect the same
    // value for all four cultures.
    for (const Case& c : cases) {
        const Culture& culture = Named(c.Name);
        EXPECT_EQ(culture.DecimalSeparator(), c.Decimal) << c.Name;
        EXPECT_EQ(culture.GroupSeparator(), c.Group) << c.Name;
        EXPECT_EQ(culture.GroupSizes(), c.Sizes) << c.Name;
        EXPECT_EQ(culture.PositiveSign(), "+") << c.Name;
        EXPECT_EQ(culture.NegativeSign(), "-") << c.Name;
        EXPECT_EQ(culture.CurrencySymbol(), c.Currency) << c.Name;
        EXPECT_EQ(culture.ShortDatePattern(), c.ShortDate) << c.Name;
        EXPECT_EQ(culture.LongTimePattern(), c.LongTime) << c.Name;
        EXPECT_EQ(culture.ShortTimePattern(), c.ShortTime) << c.Name;
        EXPECT_EQ(culture.TimeSeparator(), ":") << c.Name;
    }
    EXPECT_EQ(Named("fr_FR").ShortDatePattern(), "dd/MM/yyyy");  // a one-letter year is widened too
}

TEST_F(CultureTest, FormatNumberGroupsAndRoundsHalfAwayFromZero) {
    struct Case {
        std::string Culture, Value;
        int Decimals;
        std::string Expected;
    };
    // Rounding is half away from zero at the requested number of decimals: 2.345 gives 2.35 and
    // -2.345 gives -2.35. A negative value that rounds to zero loses its sign, so -0.004 gives
    // 0.00, while -0.005 still reaches -0.01. The 29-digit value must be grouped with no digit
    // lost, and a value with 27 zeros after the point rounds to 0.00.
    const Case cases[] = {
        {"en_US", "1234567.5", 2, "1,234,567.50"},   {"en_IN", "1234567.5", 2, "12,34,567.50"},
        {"en_IN", "1234567.891", 2, "12,34,567.89"}, {"de_DE", "1234567.891", 2, "1.234.567,89"},
        {"C", "1234567.891", 2, "1,234,567.89"},     {"en_US", "-12.3", 2, "-12.30"},
        {"en_US", "2.345", 2, "2.35"},               {"en_US", "-2.345", 2, "-2.35"},
        {"en_US", "2.344", 2, "2.34"},               {"en_US", "0.005", 2, "0.01"},
        {"en_US", "-0.005", 2, "-0.01"},             {"en_US", "-0.004", 2, "0.00"},
        {"de_DE", "0", 2, "0,00"},                   {"en_IN", "100000", 0, "1,00,000"},
        {"en_IN", "999", 2, "999.00"},               {"en_US", "12345678901234.56", 2, "12,345,678,901,234.56"},
        {"en_US", "79228162514264337593543950335", 2, "79,228,162,514,264,337,593,543,950,335.00"},
        {"en_US", "0.0000000000000000000000000015", 2, "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Named(c.Culture).FormatNumber(D(c.Value), c.Decimals), c.Expected) << c.Culture << " " << c.Value;
}

TEST_F(CultureTest, FormatCurrencyUsesTheCulturesSymbolAndPattern) {
    struct Case {
        std::string Culture, Value, Expected;
    };
    // C puts a negative amount in parentheses, while en_US writes a leading minus before the
    // symbol. A negative that rounds to zero shows no negative form, so -0.001 gives ¤0.00. de_DE
    // places the symbol after the number, separated by a no-break space.
    const Case cases[] = {
        {"en_IN", "1234.5", "₹1,234.50"},   {"en_US", "1234.5", "$1,234.50"},  {"C", "1234.5", "¤1,234.50"},
        {"C", "-1234.5", "(¤1,234.50)"},   {"C", "-0.001", "¤0.00"},          {"en_US", "-1234.5", "-$1,234.50"},
        {"en_US", "0.005", "$0.01"},       {"en_IN", "1234567", "₹12,34,567.00"},
        {"de_DE", "1234.5", "1.234,50\u00A0€"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Named(c.Culture).FormatCurrency(D(c.Value)), c.Expected) << c.Culture << " " << c.Value;
}

TEST_F(CultureTest, FormatDoubleWritesShortestRoundTripDigits) {
    struct Case {
        double Value;
        std::string Expected;
    };
    // Plain notation holds up to 15 integer digits: 999999999999999 stays as it is, while 1e15
    // switches to E+15. Small values stay plain down to 0.00001, and 1.5e-6 becomes 1.5E-06 with
    // at least two exponent digits. Negative zero prints as 0, and 0.1 + 0.2 shows all 17
    // significant digits needed to round-trip.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1234.5, "1234.5"},
        {-0.1, "-0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {100, "100"},
        {999999999999999, "999999999999999"},
        {1e15, "1E+15"},
        {-1.5e15, "-1.5E+15"},
        {1.2345678901234568e20, "1.2345678901234568E+20"},
        {1.7976931348623157e308, "1.7976931348623157E+308"},
        {0.0001, "0.0001"},
        {0.00001, "0.00001"},
        {1.5e-6, "1.5E-06"},
        {5e-324, "5E-324"},
    };
    for (const Case& c : cases) EXPECT_EQ(Named("C").FormatDouble(c.Value), c.Expected) << c.Expected;
    // Only the decimal separator follows the culture; no grouping is applied, so de_DE gives
    // -1234,5 and not -1.234,5.
    EXPECT_EQ(Named("de_DE").FormatDouble(-1234.5), "-1234,5");
    EXPECT_EQ(Named("de_DE").FormatDouble(1.5e-6), "1,5E-06");
}

TEST_F(CultureTest, FormatDateTimeIsShortDateAndLongTime) {
    // 18:30:05 is used so the 12-hour cultures must turn 18 into 6 and add their own designator:
    // PM for en_US, pm for en_IN.
    DateTime value = At(2024, 6, 1, 18, 30, 5);
    EXPECT_EQ(Named("C").FormatDateTime(value), "06/01/2024 18:30:05");
    EXPECT_EQ(Named("en_US").FormatDateTime(value), "6/1/2024 6:30:05 PM");
    EXPECT_EQ(Named("en_IN").FormatDateTime(value), "01/06/2024 6:30:05 pm");
    EXPECT_EQ(Named("de_DE").FormatDateTime(value), "01.06.2024 18:30:05");
    // Year 1 must be padded to four digits by the yyyy in the C short date pattern.
    EXPECT_EQ(Named("C").FormatDateTime(At(1, 1, 1)), "01/01/0001 00:00:00");  // proleptic, no Julian past
    EXPECT_EQ(Named("C").FormatDateTime(At(1582, 10, 5)), "10/05/1582 00:00:00");
}

// Sheets repeat dates, so formatted dates are kept for reuse: hundreds of distinct values, read
// forwards and then backwards, must each still give their own text.
TEST_F(CultureTest, FormatDateTimeGivesEachValueItsOwnTextWhenValuesRepeat) {
    const Culture& culture = Named("C");
    for (const bool backwards : {false, true}) {
        // There are 12 * 28 values. n / 28 picks the month and n % 28 the day, so each date
        // appears once per pass, while the hour n % 24 changes on its own. For n = 30: month 2,
        // day 3, hour 6, giving 02/03/2024 06:00:00.
        for (int i = 0; i < 12 * 28; ++i) {
            // The second pass visits the same values in reverse order, so any reused text that
            // belonged to a different value would show up as a mismatch.
            const int n = backwards ? 12 * 28 - 1 - i : i;
            const int month = n / 28 + 1, day = n % 28 + 1, hour = n % 24;
            char expected[32];
            std::snprintf(expected, sizeof expected, "%02d/%02d/2024 %02d:00:00", month, day, hour);
            EXPECT_EQ(culture.FormatDateTime(At(2024, month, day, hour)), expected) << n;
        }
    }
}

// Dates written with an exact pattern count in the culture's own calendar, in ASCII digits whatever
// digits the culture's cells show; the Gregorian cultures write the Gregorian date.
TEST_F(CultureTest, FormatDateWritesTheExactPatternInTheCulturesCalendar) {
    struct Case {
        std::string Culture;
        DateTime Value;
        std::string Expected;
    };
    // th_TH years are the Gregorian year plus 543, so 2024 gives 2567 and 1000 gives 1543. For
    // fa_IR, 2024-03-19 late in the day is still the last day of 1402 and 2024-03-20 starts 1403.
    // A year later, 2025-03-20 is that Persian year's 30th day of its last month.
    const Case cases[] = {
        {"C", At(2024, 10, 2), "2024-10-02"},
        {"C", At(24, 6, 1, 18, 30), "0024-06-01"},
        {"en_US", At(2024, 10, 2, 23, 59, 59), "2024-10-02"},
        {"en_IN", At(2024, 10, 2), "2024-10-02"},
        {"de_DE", At(2024, 10, 2), "2024-10-02"},
        {"ar_EG", At(2024, 10, 2), "2024-10-02"},  // Gregorian, with native digits in its cells
        {"th_TH", At(2024, 10, 2), "2567-10-02"},  // Buddhist era
        {"th_TH", At(2024, 1, 1), "2567-01-01"},
        {"th_TH", At(1000, 1, 1), "1543-01-01"},  // proleptic, no Julian past
        {"fa_IR", At(2024, 10, 2), "1403-07-11"},  // Persian
        {"fa_IR", At(2024, 3, 19, 23, 59, 59), "1402-12-29"},
        {"fa_IR", At(2024, 3, 20), "1403-01-01"},
        {"fa_IR", At(2025, 3, 20), "1403-12-30"},  // leap day
        {"ar_SA", At(2024, 10, 2), "1446-03-29"},  // Hijri (Umm al-Qura)
    };
    for (const Case& c : cases) {
        // The YearMonthDay pattern is the same for every culture, so only the culture's calendar
        // changes the numbers.
        EXPECT_EQ(Named(c.Culture).FormatDate(c.Value, Culture::DatePattern::YearMonthDay), c.Expected)
            << c.Culture << " " << Show(c.Value);
    }
}

TEST_F(CultureTest, ParseDateTimeReadsNumericDatesAndTimes) {
    struct Case {
        std::string Culture, Text, Expected;
    };
    // Two-digit years pivot at 2049: 49 reads as 2049 and 50 as 1950. In day-first en_IN, 24-06-01
    // reads as 24 June 2001, while sv_SE reads the same text year first. A four-digit year written
    // first reads in any culture. Dash, dot and slash all separate the date parts, but one text
    // may not mix them. A fraction is cut to milliseconds, so .1234567 gives .123, and eight
    // fraction digits are refused. A bare serial number is not taken as a date.
    const Case cases[] = {
        {"en_IN", "01/06/2024", "2024-06-01 00:00:00"},
        {"en_IN", "1-6-2024", "2024-06-01 00:00:00"},
        {"en_IN", "01.06.2024 18:30", "2024-06-01 18:30:00"},
        {"en_IN", "01/06/2024 6:30:00 pm", "2024-06-01 18:30:00"},
        {"en_IN", "24-06-01", "2001-06-24 00:00:00"},
        {"en_IN", "2024-06-01 10:30:00", "2024-06-01 10:30:00"},
        {"en_US", "6/1/2024", "2024-06-01 00:00:00"},
        {"en_US", "06/01/24 6:30 PM", "2024-06-01 18:30:00"},
        {"en_US", "6/1/2024 12:15 am", "2024-06-01 00:15:00"},
        {"en_US", "6/1/2024 12:15PM", "2024-06-01 12:15:00"},
        {"en_US", "1/6/49", "2049-01-06 00:00:00"},
        {"en_US", "1/6/50", "1950-01-06 00:00:00"},
        {"en_US", "2024/6/1", "2024-06-01 00:00:00"},
        {"en_US", "2024-06-01T10:30:15.1234567", "2024-06-01 10:30:15.123"},
        {"en_US", "  6/1/2024\u00A0 10:30  ", "2024-06-01 10:30:00"},
        {"de_DE", "1.6.2024", "2024-06-01 00:00:00"},
        {"de_DE", "01.06.2024 18:30:05,5", "2024-06-01 18:30:05.500"},
        {"de_DE", "2024-06-01", "2024-06-01 00:00:00"},
        {"C", "06/01/2024 18:30:05", "2024-06-01 18:30:05"},
        {"C", "6/1/2024 6:30:05 PM", "2024-06-01 18:30:05"},
        {"sv_SE", "24-06-01", "2024-06-01 00:00:00"},  // a year-first culture reads a two-digit year first
        // Not dates.
        {"en_US", "2025-02-30", "none"},
        {"en_US", "13/1/2024", "none"},
        {"en_IN", "1/13/2024", "none"},
        {"en_US", "6/1-2024", "none"},
        {"en_US", "6/1/2024x", "none"},
        {"en_US", "6/1/2024 25:00", "none"},
        {"en_US", "6/1/2024 13:00 PM", "none"},
        {"en_US", "6/1/2024 10:60", "none"},
        {"en_US", "6/1/2024 10", "none"},
        {"en_US", "6/1/2024 10:30 XM", "none"},
        {"en_US", "6/1/2024 10:30:15.12345678", "none"},
        {"en_US", "June 1, 2024", "none"},
        {"en_US", "45444", "none"},
        {"en_US", "45444.75", "none"},
        {"de_DE", "1.234.567", "none"},
        {"en_US", "", "none"},
        {"en_US", "abc", "none"},
        {"en_US", "10000-01-01", "none"},
        // Native digits count as the ASCII ones: a two-digit year pivots at 2049 whatever its digits.
        {"fa_IR", "۲۴/۵/۱۶", "2024-05-16 00:00:00"},
        {"fa_IR", "۹۹/۱۲/۳۱", "1999-12-31 00:00:00"},
        {"fa_IR", "۲۰۲۴/۵/۱۶ ۱۸:۳۰:۰۵",
         "2024-05-16 18:30:05"},
        {"ar_EG", "١/٦/٤٩", "2049-06-01 00:00:00"},
        {"en_US", "٦/١/٥٠", "1950-06-01 00:00:00"},
        {"en_US", "6/1/2024 10:30:15.١٢٣٤", "2024-06-01 10:30:15.123"},
        {"fa_IR", "۲۰۲۴۰/۵/۱۶", "none"},  // five digits
        {"en_US", "²/1/2024", "none"},  // a superscript is no decimal digit
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(Named(c.Culture).ParseDateTime(c.Text)), c.Expected) << c.Culture << " " << c.Text;
}

TEST_F(CultureTest, ParseDateTimeReadsBackTheCellTextOfEveryCulture) {
    // Among them cultures with the designator before the time, literals after the date, native
    // digits, right-to-left marks and a Buddhist or Persian calendar by default.
    // Year 24 needs every digit written: a culture whose pattern has a bare "y" (ja_JP) would show "24".
    const DateTime values[] = {At(2024, 6, 1, 18, 30, 5), At(1999, 12, 31, 9, 5, 0), At(2024, 2, 29, 0, 0, 0),
                               At(24, 6, 1, 0, 0, 0)};
    for (std::string name : {"C", "en_US", "en_IN", "de_DE", "fr_FR", "en_GB", "ja_JP", "ko_KR", "zh_CN", "hu_HU",
                             "ar_EG", "he_IL", "fa_IR", "th_TH", "bn_IN", "hi_IN", "es_MX", "pt_BR", "ru_RU"}) {
        const Culture& culture = Named(name);
        for (const DateTime& value : values) {
            // The text is exactly what the culture writes into a cell. Parsing it must give back
            // the same Show form, so the formatting and parsing rules of each culture must agree.
            std::string text = culture.FormatDateTime(value);
            EXPECT_EQ(Show(culture.ParseDateTime(text)), Show(value)) << name << " " << text;
        }
    }
}

// Sheets are read and the report written on several threads, each formatting dates with its own
// copy of the culture's formatters: from many threads at once, every text is the one a single
// thread gives and a cell's text reads back to its value (ar_EG with native digits, th_TH whose
// exact patterns count Buddhist years).
TEST_F(CultureTest, DatesFormatAndParseAlikeOnManyThreadsAtOnce) {
    std::vector<const Culture*> cultures;
    // All cultures are resolved here on the main thread before any worker starts, because Named
    // changes the shared current culture. The workers then use only these references and never
    // switch the current culture.
    for (const char* name : {"C", "en_IN", "de_DE", "ar_EG", "th_TH"}) cultures.push_back(&Named(name));
    std::vector<DateTime> values;
    for (int i = 0; i < 400; ++i) values.push_back(At(2024, i % 12 + 1, i % 28 + 1, i % 24, i % 60, (i * 7) % 60));
    const auto texts = [](const Culture& culture, const DateTime& value) {
        return culture.FormatDateTime(value) + "|" + culture.FormatDate(value, Culture::DatePattern::YearMonthDay);
    };
    std::vector<std::vector<std::string>> expected(cultures.size());
    // The expected texts are produced on one thread first, so each worker's output is compared
    // with what a single thread gives.
    for (size_t c = 0; c < cultures.size(); ++c)
        for (const DateTime& value : values) expected[c].push_back(texts(*cultures[c], value));

    // There are eight threads with one counter each. Each counter is written only by its own
    // thread and read only after the joins, so the counters need no synchronization.
    std::vector<int> mismatches(8, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < mismatches.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                for (size_t i = 0; i < values.size(); ++i) {
                    // Shifting the culture index by t means neighbouring threads use different
                    // cultures at the same value index. Over the whole loop, every culture is
                    // still used by every thread.
                    const size_t c = (i + t) % cultures.size();
                    const std::string text = texts(*cultures[c], values[i]);
                    // Only the cell text before the separator is parsed back. The exact-pattern
                    // part is only compared as text.
                    const std::string cell = text.substr(0, text.find('|'));
                    if (text != expected[c][i] || Show(cultures[c]->ParseDateTime(cell)) != Show(values[i]))
                        ++mismatches[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (size_t t = 0; t < mismatches.size(); ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

// A user's own formats replace the locale's: dates read and write in the user's order and
// pattern, numbers with the user's symbols and grouping; the locale's own culture stays as it is.
TEST_F(CultureTest, OverridesReplaceTheLocalesConventions) {
    // The patterns quote literal words, the date pattern has a two-digit year, and the number
    // symbols are swapped from en_US's, with Indian grouping.
    const Culture::Overrides overrides{.ShortDatePattern = "dd-MM-yy", .LongTimePattern = "HH' h 'mm' min 'ss",
                                       .ShortTimePattern = "HH' h 'mm", .DecimalSeparator = ",",
                                       .GroupSeparator = ".", .GroupSizes = std::vector<int>{3, 2}};
    const Culture& locale = Named("en_US");
    // The same locale name with overrides must give a culture distinct from the plain en_US one.
    Culture::SetCurrent("en_US", overrides);
    const Culture& user = Culture::Current();
    // This ASSERT ends the test if the overrides were not used, since every later check on user
    // would otherwise test the locale itself.
    ASSERT_NE(&user, &locale);
    Culture::SetCurrent("en_US.UTF-8", overrides);
    EXPECT_EQ(&Culture::Current(), &user);  // built once, then reused

    EXPECT_EQ(user.Name(), "en_US");
    EXPECT_EQ(user.ShortDatePattern(), "dd-MM-yyyy");  // a two-digit year widened, as ICU's are
    EXPECT_EQ(user.LongTimePattern(), "HH' h 'mm' min 'ss");
    EXPECT_EQ(user.ShortTimePattern(), "HH' h 'mm");
    // The date separator is taken from the overriding pattern, not from the locale.
    EXPECT_EQ(user.DateSeparator(), "-");
    // The same text reads day-first for the user and month-first for the locale.
    EXPECT_EQ(Show(user.ParseDateTime("05-06-2025")), "2025-06-05 00:00:00");
    EXPECT_EQ(Show(locale.ParseDateTime("05-06-2025")), "2025-05-06 00:00:00");
    const DateTime afternoon = At(2025, 6, 5, 14, 30, 5);
    EXPECT_EQ(user.FormatDateTime(afternoon), "05-06-2025 14 h 30 min 05");
    // The quoted literals must round-trip: the parse of the written text equals the original value
    // exactly.
    EXPECT_EQ(user.ParseDateTime(user.FormatDateTime(afternoon)), afternoon);
    // A text in the short time pattern, with no seconds, also reads, and the seconds come out as
    // zero.
    EXPECT_EQ(Show(user.ParseDateTime("05-06-2025 14 h 30")), "2025-06-05 14:30:00");
    // With groups of three and then two, and with the overridden symbols, 1234567.5 becomes
    // 12.34.567,50.
    EXPECT_EQ(user.FormatNumber(D("1234567.5"), 2), "12.34.567,50");
    EXPECT_EQ(user.FormatDouble(-1234.5), "-1234,5");
    EXPECT_EQ(user.Symbols().DecimalSeparator, ",");

    // The locale's own culture object keeps its pattern and number symbols after the overrides
    // were used.
    EXPECT_EQ(locale.ShortDatePattern(), "M/d/yyyy");
    EXPECT_EQ(locale.FormatNumber(D("1234567.5"), 2), "1,234,567.50");
    // The invariant culture is the same everywhere.
    Culture::SetCurrent("C", overrides);
    // Overrides passed with the invariant name are ignored, so the same invariant object comes
    // back with its MM/dd/yyyy pattern.
    EXPECT_EQ(&Culture::Current(), &Culture::Invariant());
    EXPECT_EQ(Culture::Invariant().ShortDatePattern(), "MM/dd/yyyy");
}

// An override that would let a text read as another value is left out: a date without a year,
// a time without minutes, and number symbols that cannot tell the decimal places apart (then the
// locale's symbols and grouping stay, all three).
TEST_F(CultureTest, OverridesThatWouldReadAmbiguouslyAreLeftOut) {
    struct Case {
        std::string Label;
        Culture::Overrides Overrides;
        std::string ShortDate, LongTime, Number;
    };
    const std::vector<int> indian{3, 2};
    // Each case is applied on its own to en_US. A rejected part leaves the locale's value:
    // M/d/yyyy, h:mm:ss a or 1,234,567.50. A group size of 0 ends grouping after the sizes before
    // it, so {3, 0} gives 1234,567.50, and an empty list gives no grouping at all. When any one
    // number symbol is rejected, the decimal separator, group separator and group sizes fall back
    // together. That is why the Indian sizes are lost in the decimal-as-the-group case.
    const Case cases[] = {
        {"usable", {.ShortDatePattern = "yyyy/MM/dd", .LongTimePattern = "HH.mm.ss", .DecimalSeparator = ",",
                    .GroupSeparator = " ", .GroupSizes = indian},
         "yyyy/MM/dd", "HH.mm.ss", "12 34 567,50"},
        {"one group, then none", {.GroupSizes = std::vector<int>{3, 0}}, "M/d/yyyy", "h:mm:ss a", "1234,567.50"},
        {"no grouping", {.GroupSizes = std::vector<int>{}}, "M/d/yyyy", "h:mm:ss a", "1234567.50"},
        {"no year", {.ShortDatePattern = "dd/MM"}, "M/d/yyyy", "h:mm:ss a", "1,234,567.50"},
        {"a quoted year", {.ShortDatePattern = "dd/MM 'yy'"}, "M/d/yyyy", "h:mm:ss a", "1,234,567.50"},
        {"no minutes", {.LongTimePattern = "HH 'h'"}, "M/d/yyyy", "h:mm:ss a", "1,234,567.50"},
        {"decimal as the group", {.DecimalSeparator = ",", .GroupSizes = indian}, "M/d/yyyy", "h:mm:ss a",
         "1,234,567.50"},
        {"group as the decimal", {.GroupSeparator = "."}, "M/d/yyyy", "h:mm:ss a", "1,234,567.50"},
        {"empty decimal", {.DecimalSeparator = "", .GroupSeparator = " "}, "M/d/yyyy", "h:mm:ss a", "1,234,567.50"},
        {"a digit", {.DecimalSeparator = "0", .GroupSeparator = " "}, "M/d/yyyy", "h:mm:ss a", "1,234,567.50"},
        {"a digit in the group", {.GroupSeparator = "1"}, "M/d/yyyy", "h:mm:ss a", "1,234,567.50"},
    };
    for (const Case& c : cases) {
        Culture::SetCurrent("en_US", c.Overrides);
        const Culture& culture = Culture::Current();
        EXPECT_EQ(culture.ShortDatePattern(), c.ShortDate) << c.Label;
        EXPECT_EQ(culture.LongTimePattern(), c.LongTime) << c.Label;
        EXPECT_EQ(culture.FormatNumber(D("1234567.5"), 2), c.Number) << c.Label;
    }
}

TEST_F(CultureTest, CompareFollowsTheCulturesCollation) {
    // In C, lowercase apple sorts before capital Banana, because letters are compared before case.
    EXPECT_LT(Named("C").Compare("apple", "Banana"), 0);  // not code point order
    // In en_US, a lowercase word sorts before the same word capitalised, and identical strings
    // compare equal.
    EXPECT_LT(Named("en_US").Compare("delivered", "Delivered"), 0);
    EXPECT_EQ(Named("en_US").Compare("RTO", "RTO"), 0);
    EXPECT_GT(Named("en_US").Compare("Shipped", "Return"), 0);
    // The same a-umlaut sorts before b in de_DE but after z in sv_SE.
    EXPECT_LT(Named("de_DE").Compare("\u00E4", "b"), 0);
    EXPECT_GT(Named("sv_SE").Compare("\u00E4", "z"), 0);  // Swedish sorts ä after z
}

TEST_F(CultureTest, ToLowerFollowsTheCulture) {
    EXPECT_EQ(Named("en_US").ToLower("Report.XLSX"), "report.xlsx");
    EXPECT_EQ(Named("tr_TR").ToLower("DOSYA.XLSX"), "dosya.xlsx");
    EXPECT_EQ(Named("tr_TR").ToLower("I"), "\u0131");
    EXPECT_EQ(Named("C").ToLower("I\u00C4"), "i\u00E4");
}

TEST(CultureDeathTest, CurrentCultureComesFromTheEnvironment) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: ICU reads the environment once
    // Each case gives LC_ALL and LANG. An empty LC_ALL leaves LANG to decide, and a set LC_ALL
    // wins over LANG. C, C.UTF-8 and POSIX all give en_US_POSIX, a name the first test maps to the
    // invariant culture.
    struct Case {
        const char *LcAll, *Lang;
        std::string Expected;
    };
    // With no variable set at all, each system has its own default (Culture_posix_test, Culture_windows_test).
    const Case cases[] = {{"", "en_IN.UTF-8", "en_IN"}, {"de_DE.UTF-8", "en_US.UTF-8", "de_DE"},
                          {"C", "de_DE.UTF-8", "en_US_POSIX"}, {"C.UTF-8", "", "en_US_POSIX"},
                          {"POSIX", "", "en_US_POSIX"}};
    for (const Case& c : cases) {
        // Each case runs in its own child process, which sets the variables and exits with 0 only
        // when the current culture's name matches.
        EXPECT_EXIT(
            {
                SetLocaleVariables(c.LcAll, c.Lang);
                std::exit(Culture::Current().Name() == c.Expected ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << c.LcAll << " / " << c.Lang;
    }
}
