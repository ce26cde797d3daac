/*
 * Checks the order payments reader, FileReaderService::ReadOrderPaymentsXlsx, on workbooks built
 * with TestWorkbook and saved to a temporary folder. The cases cover which sheet is read and where
 * the data starts, since the header is the second used row and the third used row is always
 * skipped. They also cover how cells become typed PaymentRow fields, how a failing row is warned
 * about and skipped, and what is printed and counted on the status line.
 */
#include <gtest/gtest.h>

#include "platform/CultureScope.h"
#include "platform/Error.h"
#include "platform/xlsx/TestWorkbook.h"
#include "services/CapturingConsole.h"
#include "services/readers/FileReaderService.h"
#include "services/PaymentsSheetHeaders.h"
#include "RecordingProgressLine.h"
#include "services/RowBuilders.h"

namespace {

using C = TestCell;

// The shared header list; the data cells in the first test follow its column order.
const std::vector<TestCell>& Headers = PaymentsSheetHeaders;

class PaymentsSheetReaderTest : public ::testing::Test {
protected:
    std::vector<PaymentRow> Read(const TestWorkbook& book) {
        return FileReaderService().ReadOrderPaymentsXlsx(book.Save(folder_).string(), texts_);
    }

    TextStore texts_;
    CultureScope invariant_{"C"};
    CapturingConsole console_;
    TempFolder folder_;
};

// The used rows are 3 (title), 4 (headers), 5 (note), 7 and 9, so data starts at row 7, the fourth
// used row.
TEST_F(PaymentsSheetReaderTest, ReadsDataFromTheFourthUsedRowWithTypedValues) {
    const auto rows = Read(TestWorkbook().Sheet(
        "Order Payments",
        {{3, {C::Text("Payments to date")}},
         {4, Headers},
         {5, {C::Text("(amounts in INR)")}},
         {7, {C::Text("SO-1"), C::Text("2024-06-01"), C::Date("45444"), C::Text("SKU-A"), C::Text("Delivered"),
              C::Empty(), C::Number("-12.5"), C::Number("2"), C::Text("1,234.50"), C::Empty()}},
         {9, {C::Empty(), C::Empty(), C::Empty(), C::Empty(), C::Empty(), C::Empty(), C::Empty(), C::Empty(),
              C::Number("99")}}}));
    EXPECT_EQ("Read 2 rows from XLSX Order Payments sheet.\n", console_.Output());
    ASSERT_EQ(2u, rows.size());
    const PaymentRow& row = rows[0];
    EXPECT_EQ("SO-1", row.SubOrderNo);
    EXPECT_EQ("so-1", row.SubOrderKey);
    EXPECT_EQ(DateTime::FromParts(2024, 6, 1), row.OrderDate);
    // The payment date comes from a date-typed cell and the order date from text, yet both are
    // expected to give the same day.
    EXPECT_EQ(DateTime::FromParts(2024, 6, 1), row.PaymentDate);
    EXPECT_EQ("SKU-A", row.SupplierSKU);
    EXPECT_EQ("Delivered", row.LiveOrderStatus);
    EXPECT_EQ("", row.RecoveryReason);
    // Written as -125 / 10 so the expected -12.5 is an exact decimal.
    EXPECT_EQ(Decimal(-125) / Decimal(10), row.Claims);
    EXPECT_EQ(2, row.Quantity);
    ASSERT_TRUE(row.FinalSettlementAmount);
    // The text "1,234.50" loses its group separator but keeps both decimals.
    EXPECT_EQ("1234.50", row.FinalSettlementAmount->ToPlainString());
    EXPECT_EQ(std::nullopt, row.Recovery);
    // A totals row with an empty sub-order number is kept as it is.
    EXPECT_EQ("", rows[1].SubOrderNo);
    EXPECT_EQ(Decimal(99), rows[1].FinalSettlementAmount);
    EXPECT_EQ(std::nullopt, rows[1].OrderDate);
}

// The sub-order column is found through "Sub Order No" and the quantity through the alias "Qty".
// Row 5's 3000000000 is past Int32 and row 6 holds an unsaved formula result, so both rows are
// warned about and skipped. Row 7's 2.9 gives 2.
TEST_F(PaymentsSheetReaderTest, AFailingRowIsReportedAndSkipped) {
    const auto rows = Read(TestWorkbook().Sheet(
        "Sheet1", {{1, {C::Text("Title")}},
                   {2, {C::Text("Sub Order No"), C::Text("Qty"), C::Text("Claims")}},
                   {3, {C::Text("-")}},
                   {4, {C::Text("A"), C::Number("1")}},
                   {5, {C::Text("B"), C::Number("3000000000")}},
                   {6, {C::Text("C"), C::Number("1"), C::Formula("1/0")}},
                   {7, {C::Text("D"), C::Number("2.9")}}}));
    EXPECT_EQ("Warning: could not parse an XLSX payment row: Value was either too large or too small for an Int32.\n"
              "Warning: could not parse an XLSX payment row: Cell C6 of the sheet \"Sheet1\" holds a formula whose "
              "result was not saved with the workbook.\n"
              "Read 2 rows from XLSX Order Payments sheet.\n",
              console_.Output());
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ("A", rows[0].SubOrderNo);
    EXPECT_EQ("D", rows[1].SubOrderNo);
    EXPECT_EQ(2, rows[1].Quantity);
    // Without a status column every row is "Unknown"; without a recovery column nothing matches.
    EXPECT_EQ("Unknown", rows[0].LiveOrderStatus);
    EXPECT_EQ(std::nullopt, rows[0].Recovery);
    EXPECT_EQ(std::nullopt, rows[0].SupplierSKU);
}

// The sheet name is matched case-blind, so "ORDER PAYMENTS" is chosen over the first sheet.
// "Payments" does not match, so the first sheet, "Summary", is read.
TEST_F(PaymentsSheetReaderTest, ChoosesTheSheetByNameElseTheFirst) {
    const std::vector<std::pair<int, std::vector<TestCell>>> other = {
        {1, {C::Text("t")}}, {2, {C::Text("Sub Order No")}}, {3, {C::Text("-")}}, {4, {C::Text("other")}}};
    const std::vector<std::pair<int, std::vector<TestCell>>> payments = {
        {1, {C::Text("t")}}, {2, {C::Text("Sub Order No")}}, {3, {C::Text("-")}}, {4, {C::Text("payments")}}};
    auto rows = Read(TestWorkbook().Sheet("Summary", other).Sheet("ORDER PAYMENTS", payments));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("payments", rows[0].SubOrderNo);
    rows = Read(TestWorkbook().Sheet("Summary", other).Sheet("Payments", payments));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("other", rows[0].SubOrderNo);
}

// The third used row is skipped even when it holds data, so "first" is lost.
TEST_F(PaymentsSheetReaderTest, HeadersDirectlyAboveTheDataLoseTheFirstDataRow) {
    const auto rows = Read(TestWorkbook().Sheet(
        "S", {{1, {C::Text("Title")}}, {2, {C::Text("Sub Order No")}}, {3, {C::Text("first")}}, {4, {C::Text("second")}}}));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("second", rows[0].SubOrderNo);
}

TEST_F(PaymentsSheetReaderTest, CountsTheDataRowsOnTheStatusLine) {
    RecordingProgressLine progress;
    console_.ReportProgressTo(progress);
    Read(TestWorkbook().Sheet("Order Payments", {{1, {C::Text("t")}},
                                                 {2, Headers},
                                                 {3, {C::Text("-")}},
                                                 {4, {C::Text("SO-1")}},
                                                 {6, {C::Text("SO-2"), C::Text("not a date")}}}));
    // The row with "not a date" still counts; only rows after the note row are data.
    EXPECT_EQ(progress.Rows, 2) << "the title, header and note rows are no data";
}

TEST_F(PaymentsSheetReaderTest, EmptyAndHeaderOnlySheets) {
    // A sheet holding only a styled empty cell prints nothing at all. A sheet with headers but no
    // data prints a zero count.
    EXPECT_TRUE(Read(TestWorkbook().SheetXml("Order Payments", "<row r=\"1\"><c r=\"A1\" s=\"1\"/></row>")).empty());
    EXPECT_EQ("", console_.Output());
    EXPECT_TRUE(Read(TestWorkbook().Sheet("Order Payments", {{1, {C::Text("t")}}, {2, Headers}, {3, {C::Text("-")}}}))
                    .empty());
    EXPECT_EQ("Read 0 rows from XLSX Order Payments sheet.\n", console_.Output());
}

}  // namespace
