/*
 * Checks the price list reader, FileReaderService::ReadProductPriceXlsx. Workbooks are built with
 * TestWorkbook and saved to a temporary folder; only the first sheet is read. Columns are found by
 * header in any order, with trimming and a-z case folding, for example " mrp " and "SIZE". Blank
 * SKUs are kept, unreadable prices become zero, a formula without a saved result is warned about
 * and skipped, and the printed count follows each read.
 */
#include <gtest/gtest.h>

#include "platform/CultureScope.h"
#include "platform/xlsx/TestWorkbook.h"
#include "services/CapturingConsole.h"
#include "services/readers/FileReaderService.h"

namespace {

using C = TestCell;

class PriceListReaderTest : public ::testing::Test {
protected:
    std::vector<ProductPriceRow> Read(const TestWorkbook& book) {
        return FileReaderService().ReadProductPriceXlsx(book.Save(folder_).string());
    }

    CultureScope invariant_{"C"};
    CapturingConsole console_;
    TempFolder folder_;
};

TEST_F(PriceListReaderTest, FindsColumnsByHeaderInAnyOrderOnTheFirstSheet) {
    const auto rows = Read(
        TestWorkbook()
            .Sheet("Prices", {{2, {C::Empty(), C::Text(" mrp "), C::Text("Supplier SKU"), C::Text("SIZE"), C::Text("Note")}},
                              {3, {C::Empty(), C::Number("120.5"), C::Text("ABC"), C::Text("M"), C::Text("x")}},
                              {5, {C::Empty(), C::Text("n/a"), C::Text(" abc "), C::Number("42")}},
                              {6, {C::Empty(), C::Number("7"), C::Empty(), C::Empty()}},
                              {7, {C::Empty(), C::Formula("B3*2"), C::Text("XYZ")}},
                              {8, {C::Empty(), C::Empty(), C::Empty(), C::Empty(), C::Text("only a note")}}})
            .Sheet("Sheet1", {{1, {C::Text("SKU"), C::Text("Price")}}, {2, {C::Text("other"), C::Number("1")}}}));
    EXPECT_EQ("Warning: could not parse product price row: Cell B7 of the sheet \"Prices\" holds a formula whose "
              "result was not saved with the workbook.\nRead 4 product rows from Product Price file.\n",
              console_.Output());
    // Rows 3, 5, 6 and 8 give the four rows; row 7, with its unsaved formula, is skipped.
    ASSERT_EQ(4u, rows.size());
    EXPECT_EQ("ABC", rows[0].SKU);
    EXPECT_EQ("M", rows[0].Size);
    EXPECT_EQ("120.5", rows[0].Price.ToPlainString());
    EXPECT_EQ(" abc ", rows[1].SKU);  // kept as it stands; only price keys are normalised
    EXPECT_EQ("42", rows[1].Size);
    // "n/a" does not fail the row; the price is left at zero.
    EXPECT_TRUE(rows[1].Price.IsZero());
    EXPECT_EQ("", rows[2].SKU);  // blank SKUs are kept for the callers to filter
    EXPECT_EQ(Decimal(7), rows[2].Price);
    EXPECT_EQ("", rows[3].SKU);
    EXPECT_TRUE(rows[3].Price.IsZero());
}

// File names travel through the services as UTF-8 text, letters beyond ASCII included.
TEST_F(PriceListReaderTest, ReadsAListWhoseNameIsNotAscii) {
    // The file name holds UTF-8 bytes beyond ASCII and is passed on as the std::string from
    // path.string().
    const auto path = TestWorkbook()
                          .Sheet("Prices", {{1, {C::Text("Supplier SKU"), C::Text("SIZE"), C::Text("mrp")}},
                                            {2, {C::Text("ABC"), C::Text("M"), C::Number("5")}}})
                          .Save(folder_, "Pre\xC3\xA7os_\xE0\xA4\xA8.xlsx");
    const auto rows = FileReaderService().ReadProductPriceXlsx(path.string());
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("ABC", rows[0].SKU);
}

TEST_F(PriceListReaderTest, MissingColumnsAndEmptySheets) {
    // Neither "Code" nor "Cost" matches any alias, yet the data row is kept, with no SKU or size
    // and a zero price.
    const auto rows = Read(TestWorkbook().Sheet("S", {{1, {C::Text("Code"), C::Text("Cost")}}, {2, {C::Text("A"), C::Number("5")}}}));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(std::nullopt, rows[0].SKU);
    EXPECT_EQ(std::nullopt, rows[0].Size);
    EXPECT_TRUE(rows[0].Price.IsZero());
    EXPECT_EQ("Read 1 product rows from Product Price file.\n", console_.Output());

    // An empty sheet, a workbook without sheets, and a header-only sheet whose headers are
    // "Age/Size" and "Product Price" all give no rows.
    EXPECT_TRUE(Read(TestWorkbook().SheetXml("Sheet1", "")).empty());
    EXPECT_TRUE(Read(TestWorkbook()).empty());
    EXPECT_TRUE(Read(TestWorkbook().Sheet("Sheet1", {{1, {C::Text("SKU"), C::Text("Age/Size"), C::Text("Product Price")}}}))
                    .empty());
    // Across those three empty reads only one count line, "Read 0", is printed.
    EXPECT_EQ("Read 1 product rows from Product Price file.\nRead 0 product rows from Product Price file.\n",
              console_.Output());
}

}  // namespace
