/*
 * Tests FileReaderService::ReadAdsCostSheet on workbooks built with TestWorkbook. It covers
 * finding the sheet by name regardless of case, locating columns from a header row, warning on
 * unreadable rows and deriving each row's deduction date from its duration cell under the current
 * culture. DatesOf places duration cells in a minimal sheet with a title row and a header row, so
 * only the date parsing varies between cases.
 */
#include <gtest/gtest.h>

#include "platform/CultureScope.h"
#include "platform/xlsx/TestWorkbook.h"
#include "services/CapturingConsole.h"
#include "services/readers/FileReaderService.h"

namespace {

using C = TestCell;

class AdsCostSheetReaderTest : public ::testing::Test {
protected:
    // Saves the workbook into the fixture's temporary folder and reads it back, and the console
    // output collects in console_.
    std::vector<AdsCostRow> Read(const TestWorkbook& book) {
        return FileReaderService().ReadAdsCostSheet(book.Save(folder_).string());
    }
    // The deduction dates of an ads sheet whose duration cells hold these texts.
    std::vector<std::optional<DateTime>> DatesOf(const std::vector<std::string>& durations) {
        std::vector<TestCell> cells;
        for (const std::string& duration : durations) cells.push_back(C::Text(duration));
        return DatesOf(cells);
    }
    // The deduction dates of an ads sheet with these duration cells.
    std::vector<std::optional<DateTime>> DatesOf(const std::vector<TestCell>& durations) {
        // Row 1 is a title and row 2 holds the headers, so durations start at row 3 in column B,
        // under Deduction Duration.
        std::vector<std::pair<int, std::vector<TestCell>>> rows = {
            {1, {C::Text("Ads")}}, {2, {C::Text("Campaign ID"), C::Text("Deduction Duration")}}};
        for (size_t i = 0; i < durations.size(); ++i) {
            rows.push_back({static_cast<int>(i + 3), {C::Text("c"), durations[i]}});
        }
        std::vector<std::optional<DateTime>> dates;
        for (const AdsCostRow& row : Read(TestWorkbook().Sheet("Ads Cost", rows))) dates.push_back(row.DeductionDate);
        return dates;
    }

    CapturingConsole console_;
    TempFolder folder_;
};

TEST_F(AdsCostSheetReaderTest, ReadsTheAdsCostSheetFoundByNameCaseBlind) {
    CultureScope invariant("C");
    // Here the header sits on row 3, its columns are in another order than in DatesOf, row 5 is
    // missing, and row 8 has a formula with no saved result.
    const auto rows = Read(TestWorkbook().Sheet("Order Payments", {{1, {C::Text("x")}}}).Sheet(
        "ads COST", {{2, {C::Text("Ads report")}},
                     {3, {C::Text("Deduction Duration"), C::Text("Campaign ID"), C::Text("Total Ads Cost (INR)")}},
                     {4, {C::Text("01-06-2024"), C::Text("C-1"), C::Text("1,500.75")}},
                     {6, {C::Text("June 2024"), C::Text("C-2"), C::Number("1500.75")}},
                     {7, {C::Empty(), C::Text("C-3"), C::Empty()}},
                     {8, {C::Text("01-06-2024"), C::Formula("X1")}}}));
    // Row 8 is skipped with a warning that names its cell, so three rows are read.
    EXPECT_EQ("Warning: could not parse Ads Cost row: Cell B8 of the sheet \"ads COST\" holds a formula whose result "
              "was not saved with the workbook.\nRead 3 rows from Ads Cost sheet.\n",
              console_.Output());
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ("01-06-2024", rows[0].DeductionDuration);
    EXPECT_EQ("C-1", rows[0].CampaignID);
    // '1,500.75' parses with its group separator under the C culture and equals the numeric cell's
    // amount.
    EXPECT_EQ("1500.75", rows[0].TotalAdsCost->ToPlainString());
    EXPECT_EQ(DateTime::FromParts(2024, 6, 1), rows[0].DeductionDate);
    EXPECT_EQ("1500.75", rows[1].TotalAdsCost->ToPlainString());
    // 'June 2024' has no day, so the row keeps no date.
    EXPECT_EQ(std::nullopt, rows[1].DeductionDate);
    EXPECT_EQ("", rows[2].DeductionDuration);
    EXPECT_EQ(std::nullopt, rows[2].TotalAdsCost);
    EXPECT_EQ(std::nullopt, rows[2].DeductionDate);
}

TEST_F(AdsCostSheetReaderTest, NoSheetOrOnlyTitleAndHeaders) {
    CultureScope invariant("C");
    // A sheet named just 'Ads' is not taken for the ads cost sheet, and nothing is printed. A
    // sheet with only title and header rows reads zero rows and says so.
    EXPECT_TRUE(Read(TestWorkbook().Sheet("Ads", {{1, {C::Text("x")}}, {2, {C::Text("Campaign ID")}}, {3, {C::Text("c")}}}))
                    .empty());
    EXPECT_EQ("", console_.Output());
    EXPECT_TRUE(Read(TestWorkbook().Sheet("Ads Cost", {{1, {C::Text("x")}}, {2, {C::Text("Campaign ID")}}})).empty());
    EXPECT_EQ("Read 0 rows from Ads Cost sheet.\n", console_.Output());
}

TEST_F(AdsCostSheetReaderTest, ExactFormatsFirstThenTheFirstEmbeddedDateUnderTheCulture) {
    const auto date = [](int y, int m, int d) { return DateTime::FromParts(y, m, d); };
    {
        CultureScope dayFirst("en_IN");
        // Under en_IN, '05/06/2024' reads as 6 May but '05-06-2024' as 5 June, and '13/06/2024'
        // and '06/13/2024' both give 13 June. A range yields its first date. In '2024-06-01 to
        // 2024-06-07', the expected 2001-06-24 shows a match read as '24-06-01' with a two-digit
        // year. An impossible first date gives no date rather than the second one.
        EXPECT_EQ((std::vector<std::optional<DateTime>>{
                      date(2024, 6, 1), date(2024, 6, 7), date(2024, 6, 13), date(2024, 6, 13), date(2024, 5, 6),
                      date(2024, 6, 5), date(2024, 6, 1), date(2024, 6, 1), date(2024, 6, 1), date(2024, 6, 1),
                      date(2001, 6, 24), std::nullopt, std::nullopt}),
                  DatesOf({"01-06-2024", "2024-06-07", "06/13/2024", "13/06/2024", "05/06/2024", "05-06-2024",
                           "01-06-2024 - 07-06-2024", " 01-06-2024", "1-6-2024", "from 01/06/2024 on",
                           "2024-06-01 to 2024-06-07", "June 2024", "31-02-2024 - 01-03-2024"}));
    }
    {
        CultureScope monthFirst("en_US");
        // Under en_US, the bare dash text still reads as 1 June, but the padded text and the range
        // read month-first, giving 6 January.
        EXPECT_EQ((std::vector<std::optional<DateTime>>{date(2024, 6, 1), date(2024, 1, 6), date(2024, 1, 6)}),
                  DatesOf({"01-06-2024", " 01-06-2024", "01-06-2024 - 07-06-2024"}));
    }
}

// A date cell's text under fa_IR has Persian digits ("۲۰۲۴/۵/۱۶ ۰:۰۰:۰۰"): no exact format fits, and
// the pattern's first match, "۲۴/۵/۱۶", has a two-digit year that pivots as an ASCII one does.
TEST_F(AdsCostSheetReaderTest, AnEmbeddedDateInNativeDigitsPivotsItsTwoDigitYear) {
    CultureScope persian("fa_IR");
    const auto date = [](int y, int m, int d) { return DateTime::FromParts(y, m, d); };
    // Under fa_IR, the two date cells and the text range all expect dates whose two-digit years
    // pivot into 1999 and 2024.
    EXPECT_EQ((std::vector<std::optional<DateTime>>{date(2024, 5, 16), date(1999, 12, 31), date(2024, 5, 16)}),
              DatesOf(std::vector<TestCell>{C::Date("45428"), C::Date("36525"), C::Text("۲۰۲۴/۵/۱۶ - ۲۰۲۴/۵/۲۲")}));
}

}  // namespace
