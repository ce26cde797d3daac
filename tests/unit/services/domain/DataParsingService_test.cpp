/*
 * Tests DataParsingService's parsers for dates, whole numbers and amounts, its key normalising and
 * its price lookup, under several cultures. CheckCases runs cases that must hold in all four
 * listed cultures, then each culture's own cases. The Show helpers turn each result into text,
 * "none" when there is no value, so that a failure prints what was parsed. Each test starts under
 * "C" through the fixture's CultureScope and switches cultures with Culture::SetCurrent or nested
 * scopes.
 */
#include "services/domain/DataParsingService.h"

#include <gtest/gtest.h>

#include "platform/Culture.h"
#include "platform/CultureScope.h"
#include "platform/Error.h"
#include "services/readers/HeaderMap.h"

namespace {

// The cultures every shared case is checked under.
const char* const Cultures[] = {"C", "en_US", "en_IN", "de_DE"};

// Shows date and time in ISO form, so a dropped or kept time of day shows in the expected text.
std::string ShowDate(const std::optional<DateTime>& value) { return value ? value->ToIsoDateTime() : "none"; }

// An overflow becomes "OverflowException: " plus its message, so the cases can tell a too-large
// number from text that is no number.
std::string ShowInt(const DataParsingService& parser, const std::string& text) {
    try {
        auto value = parser.ParseInt(text);
        return value ? std::to_string(*value) : "none";
    } catch (const OverflowException& error) {
        return std::string("OverflowException: ") + error.what();
    }
}

// The amount with every decimal place it keeps, or "none".
std::string ShowDecimal(const std::optional<Decimal>& value) { return value ? value->ToPlainString() : "none"; }

// A text to parse and the expected shown result.
struct Case {
    std::string Text, Expected;
};
struct CultureCase {
    const char* Culture;
    Case Check;
};

// Checks show(text) against every case under each of the four cultures, then each culture's own cases.
template <class Show>
void CheckCases(Show show, std::initializer_list<Case> everywhere, std::initializer_list<CultureCase> perCulture) {
    for (const char* culture : Cultures) {
        // Cases switch the culture in place; the fixture's CultureScope is what ends them.
        Culture::SetCurrent(culture);
        for (const Case& c : everywhere) EXPECT_EQ(show(c.Text), c.Expected) << culture << " " << c.Text;
    }
    // Each per-culture case runs once, under its own culture only.
    for (const auto& [culture, c] : perCulture) {
        Culture::SetCurrent(culture);
        EXPECT_EQ(show(c.Text), c.Expected) << culture << " " << c.Text;
    }
}

class DataParsingServiceTest : public testing::Test {
protected:
    CultureScope Restore{"C"};
    DataParsingService Parser;
};

}  // namespace

// Absent text, empty text, and text of only a space, tab and no-break space give no value from all
// three parsers in all four cultures.
TEST_F(DataParsingServiceTest, BlankTextIsNoValueForEveryParser) {
    for (const char* culture : Cultures) {
        Culture::SetCurrent(culture);
        for (const std::optional<std::string>& text : {std::optional<std::string>(), std::optional<std::string>(""),
                                                       std::optional<std::string>(" \t\u00A0")}) {
            EXPECT_FALSE(Parser.ParseDate(text)) << culture;
            EXPECT_FALSE(Parser.ParseInt(text)) << culture;
            EXPECT_FALSE(Parser.ParseDecimal(text)) << culture;
        }
    }
}

TEST_F(DataParsingServiceTest, ParseDateTriesIsoThenTheCultureThenSerials) {
    // Serials count days from 1899-12-30: 45444 is 2024-06-01, and 0.75 of a day is 18:00. The
    // three out-of-range serials and the impossible 2024-02-30 give none.
    CheckCases([&](const std::string& text) { return ShowDate(Parser.ParseDate(text)); },
               {
                   {" 2024-06-01 ", "2024-06-01 00:00:00"},
                   {"2024-06-01 10:30:00", "2024-06-01 00:00:00"},  // the culture's reading drops the time
                   {"45444", "2024-06-01 00:00:00"},
                   {"0", "1899-12-30 00:00:00"},
                   {"3000000", "none"},
                   {"-657435", "none"},
                   {"2958466", "none"},
                   {"abc", "none"},
                   {"2024-02-30", "none"},
                   {"1e400", "none"},
               },
               {
                   {"C", {"45444.75", "2024-06-01 18:00:00"}},
                   {"en_IN", {"45444.75", "2024-06-01 18:00:00"}},
                   {"en_US", {"-1.25", "1899-12-29 06:00:00"}},
                   {"de_DE", {"45444,75", "2024-06-01 18:00:00"}},
                   {"de_DE", {"-1,25", "1899-12-29 06:00:00"}},
                   {"en_US", {"4.5444E4", "2024-06-01 00:00:00"}},
                   {"en_US", {"45,444", "2024-06-01 00:00:00"}},
                   {"en_US", {"45444-", "none"}},
                   {"en_IN", {"01/06/2024", "2024-06-01 00:00:00"}},
                   {"en_US", {"01/06/2024", "2024-01-06 00:00:00"}},
                   // A text that is a date under the culture is never a serial number.
                   {"de_DE", {"12.12.12", "2012-12-12 00:00:00"}},
               });
}

// Each culture's own text for a date and time must parse back to that cell's date. The time is
// dropped, hence the comparison with cell.Date().
TEST_F(DataParsingServiceTest, ParseDateReadsBackTheCellTextOfItsCulture) {
    const DateTime cells[] = {*DateTime::FromParts(2024, 6, 1, 18, 30, 5), *DateTime::FromParts(2024, 12, 31, 0, 0, 0),
                              *DateTime::FromParts(2025, 1, 9, 9, 5, 59)};
    for (const char* culture : Cultures) {
        Culture::SetCurrent(culture);
        for (const DateTime& cell : cells) {
            std::string text = Culture::Current().FormatDateTime(cell);
            EXPECT_EQ(ShowDate(Parser.ParseDate(text)), ShowDate(cell.Date())) << culture << " " << text;
        }
    }
}

// Builds a cell of the given column, kind and serial number; Content is only needed for text
// cells.
SheetCell MakeCell(uint32_t column, SheetCell::ValueKind kind, double number, std::string content = {}) {
    SheetCell cell;
    cell.Column = column;
    cell.Kind = kind;
    cell.Number = number;
    cell.Content = std::move(content);
    return cell;
}

// A date column read from a date cell: what ParseDate makes of the cell's text, or the error.
template <class Read>
std::string ShowCellDate(Read read) {
    // An InvalidDataException is shown as "error: " plus its message, so two reading paths can be
    // compared even where both fail.
    try {
        return ShowDate(read());
    } catch (const InvalidDataException& error) {
        return std::string("error: ") + error.what();
    }
}

// For each culture, the flag ReadsBackDateTimeTexts must match the expected Direct. For each
// serial, reading the date cell through DateCellInColumn must give the same date or error as
// parsing the cell's text.
TEST_F(DataParsingServiceTest, DateCellsGiveTheDateTheirTextReadsAs) {
    // Cultures with numeric patterns take the date straight from the cell (year first in ja_JP,
    // a "." time separator in fi_FI); the others fall back to reading its text: the designator
    // before the time (ko_KR), literals after the date (hu_HU), an era field (ar_SA), native
    // digits (ar_EG, mr_IN, fa_IR).
    const struct {
        const char* Culture;
        bool Direct;
    } cultures[] = {{"C", true},      {"en_US", true},  {"en_IN", true},  {"de_DE", true},  {"ja_JP", true},
                    {"fi_FI", true},  {"es_ES", true},  {"ko_KR", false}, {"hu_HU", false}, {"ar_SA", false},
                    {"ar_EG", false}, {"mr_IN", false}, {"fa_IR", false}};
    const double serials[] = {
        0,                 // 1899-12-30 midnight, day 0
        -1.25,             // a whole day back, a quarter day forwards
        59.5, 60, 60.999999, 61,  // around 1900-02-29, a day only the 1900 date system counts
        1462, 1462.75,     // 1904-01-01, day 0 of the 1904 date system, and 18:00
        45444.5000057870,  // half a second after noon
        45444.99999,       // 23:59:59.136
        45444.999999999,   // rounds to the next midnight
        45658.0416666,     // 00:59:59.994
        45658.541666667,   // 13:00, past noon on a 12-hour clock
        2958465.99999999,  // 9999-12-31 23:59:59.999
        2958465.999999999, // rounds past the calendar: an error either way
    };
    // A CultureScope per culture leaves the fixture's culture in place once the loop ends.
    for (const auto& culture : cultures) {
        CultureScope scope(culture.Culture);
        EXPECT_EQ(Culture::Current().ReadsBackDateTimeTexts(), culture.Direct) << culture.Culture;
        for (const double serial : serials) {
            SheetRow row;
            row.Number = 5;
            // One date cell in column 2, read both ways below.
            row.Cells.push_back(MakeCell(2, SheetCell::ValueKind::Date, serial));
            const std::string direct = ShowCellDate([&] { return Parser.ParseDate(DateCellInColumn(row, 2)); });
            const std::string text = ShowCellDate([&] { return Parser.ParseDate(row.Text(2)); });
            EXPECT_EQ(direct, text) << culture.Culture << " " << serial;
        }
    }
}

// Text cells are parsed as text and number cells as serials. A column with no cell, or no column
// at all, gives none.
TEST_F(DataParsingServiceTest, DateColumnsOfOtherCellsAreReadAsText) {
    SheetRow row;
    row.Cells.push_back(MakeCell(1, SheetCell::ValueKind::Text, 0, "2024-06-01"));
    row.Cells.push_back(MakeCell(2, SheetCell::ValueKind::Number, 45444.5));
    for (const char* culture : Cultures) {
        CultureScope scope(culture);
        EXPECT_EQ(ShowDate(Parser.ParseDate(DateCellInColumn(row, 1))), "2024-06-01 00:00:00") << culture;
        // A number cell that is not marked as a date is still read as a serial: 45444.5 is noon on
        // 2024-06-01.
        EXPECT_EQ(ShowDate(Parser.ParseDate(DateCellInColumn(row, 2))), "2024-06-01 12:00:00") << culture;
        EXPECT_EQ(ShowDate(Parser.ParseDate(DateCellInColumn(row, 3))), "none") << culture;
        EXPECT_EQ(ShowDate(Parser.ParseDate(DateCellInColumn(row, std::nullopt))), "none") << culture;
    }
}

TEST_F(DataParsingServiceTest, ParseIntReadsWholeNumbersAndTruncatesDecimals) {
    const std::string overflow = "OverflowException: Value was either too large or too small for an Int32.";
    // A trailing minus is a sign ("12-" is -12), and decimals are truncated towards zero (2.9 and
    // -2.9 give 2 and -2). Numbers outside the Int32 range throw. Beyond the amount range, whose
    // largest value is 79228162514264337593543950335, a text is no number at all and gives none.
    CheckCases([&](const std::string& text) { return ShowInt(Parser, text); },
               {
                   {"12", "12"},
                   {"+12", "12"},
                   {" -0 ", "0"},
                   {"007", "7"},
                   {"12-", "-12"},
                   {"2147483647", "2147483647"},
                   {"-2147483648", "-2147483648"},
                   {"3000000000", overflow},
                   {"2147483648", overflow},
                   {"-2147483649", overflow},
                   {"79228162514264337593543950335", overflow},
                   {"79228162514264337593543950336", "none"},  // beyond the amount range: not a number at all
                   {"1e3", "none"},
                   {"12 units", "none"},
                   {"(12)", "none"},
                   {"¤12", "none"},
                   {"-", "none"},
                   {"- 12", "none"},
               },
               {
                   {"en_US", {"2.9", "2"}},
                   {"en_US", {"-2.9", "-2"}},
                   {"en_US", {"0.4", "0"}},
                   {"en_US", {"1,234", "1234"}},
                   {"en_IN", {"1,234", "1234"}},
                   {"C", {"1,234", "1234"}},
                   {"en_IN", {"12,34,567", "1234567"}},
                   {"en_US", {"2147483647.9", "2147483647"}},
                   {"en_US", {"-2147483648.9", "-2147483648"}},
                   {"en_US", {"2147483648.5", overflow}},
                   {"de_DE", {"2,9", "2"}},
                   {"de_DE", {"1.234", "1234"}},
                   {"de_DE", {"2.9", "29"}},
                   {"de_DE", {"1,234", "1"}},
               });
}

TEST_F(DataParsingServiceTest, ParseDecimalRemovesCommasAndTriesInvariantFirst) {
    // Commas are removed in every culture, so "12,5" is 125. Parentheses or a trailing minus make
    // the amount negative, and the decimal places as written are kept ("1.50E1" is 15.0). 1E29
    // exceeds the amount range and gives none.
    CheckCases([&](const std::string& text) { return ShowDecimal(Parser.ParseDecimal(text)); },
               {
                   {"1,234.50", "1234.50"},
                   {"12,5", "125"},
                   {"1,23,456.50", "123456.50"},
                   {"(12.5)", "-12.5"},
                   {"12.5-", "-12.5"},
                   {"-12.5", "-12.5"},
                   {"1.5E3", "1500"},
                   {"1.50E1", "15.0"},
                   {"0.00", "0.00"},
                   {" ¤ 12.50 ", "12.50"},
                   {"1.234", "1.234"},  // a point is the invariant decimal point first, whatever the culture
                   {"79228162514264337593543950335", "79228162514264337593543950335"},
                   {"79228162514264337593543950336", "none"},
                   {"1E29", "none"},
                   {"-", "none"},
                   {"abc", "none"},
                   {"12 34", "none"},
                   {"--12", "none"},
               },
               {
                   // The current culture's own currency symbol and separators come second.
                   {"en_IN", {"₹1,234.50", "1234.50"}},
                   {"en_US", {"$1,234.50", "1234.50"}},
                   {"en_US", {"-$5", "-5"}},
                   {"en_US", {"($5.25)", "-5.25"}},
                   {"de_DE", {"1.234,50 €", "123450"}},
                   {"de_DE", {"12 €", "12"}},
                   {"de_DE", {"1.234.567", "1234567"}},
                   {"C", {"$12", "none"}},
                   {"en_US", {"€12", "none"}},
               });
}

TEST_F(DataParsingServiceTest, NormalizeKeyTrimsAndLowersInvariantly) {
    // Under tr_TR a culture-aware lowering would turn "I" into a dotless i; the expected "kids i"
    // shows the lowering is invariant.
    Culture::SetCurrent("tr_TR");  // the user's culture plays no part
    EXPECT_EQ(Parser.NormalizeKey(""), "");
    // The no-break space and the tab are trimmed along with ordinary spaces.
    EXPECT_EQ(Parser.NormalizeKey(" \u00A0ABC-Xl\t"), "abc-xl");
    EXPECT_EQ(Parser.NormalizeKey("KIDS I"), "kids i");
    EXPECT_EQ(Parser.NormalizeKey("  "), "");
}

TEST_F(DataParsingServiceTest, TryFindPriceFallsBackFromExactKeyToSkuOnlyToFirstSize) {
    // Builds a PriceMap from "sku|size" keys in the order given.
    auto map = [](std::initializer_list<std::pair<std::string, int>> entries) {
        PriceMap prices;
        for (const auto& [key, price] : entries) prices.Add(key, Decimal(price));
        return prices;
    };
    // Absent texts are passed as empty ones.
    auto find = [&](const PriceMap& prices, std::string_view sku, std::string_view size) {
        auto price = Parser.TryFindPrice(prices, sku, size);
        return price ? price->ToPlainString() : "none";
    };
    const PriceMap sizesOnly = map({{"abc|m", 100}, {"abc|l", 120}});
    const PriceMap withSkuRow = map({{"abc|m", 100}, {"abc|l", 120}, {"abc|", 90}});
    // Lookups are normalised: " ABC " and "m" find "abc|m". An unknown size falls back to the
    // "abc|" entry when there is one, else to a size of that SKU, here m at 100.
    EXPECT_EQ(find(sizesOnly, " ABC ", "m"), "100");
    EXPECT_EQ(find(sizesOnly, "ABC", "L"), "120");
    EXPECT_EQ(find(sizesOnly, "ABC", "XL"), "100");
    EXPECT_EQ(find(withSkuRow, "ABC", "XL"), "90");
    EXPECT_EQ(find(withSkuRow, "ABC", " "), "90");
    EXPECT_EQ(find(sizesOnly, "ABC", ""), "100");
    // A blank SKU finds nothing, even when the size matches.
    EXPECT_EQ(find(sizesOnly, "", "m"), "none");
    EXPECT_EQ(find(sizesOnly, " ", " "), "none");
    EXPECT_EQ(find(sizesOnly, "AB", "m"), "none");  // the prefix includes the separator
    // Only entries under the prefix "ab|" count, so "ab" with size z finds 5 from "ab|c|m".
    EXPECT_EQ(find(map({{"ab|c|m", 5}, {"ab|x", 7}}), "ab", "z"), "5");
    // A SKU that itself contains "|" still reaches its sizes: "ab|c" finds "ab|c|m".
    EXPECT_EQ(find(map({{"ab|c|m", 5}}), "ab|c", "z"), "5");
    // A price of 0 is returned like any other price, not taken as missing.
    EXPECT_EQ(find(map({{"abc|m", 0}}), "abc", "m"), "0");  // a price of 0 is a price
    // Invisible characters are not ignored: they make a different SKU.
    EXPECT_EQ(find(map({{"ab\u00ADc|m", 5}}), "abc", "l"), "none");
}
