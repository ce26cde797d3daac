/*
 * Tests the price list writers of ProfitCalculationService. WriteProductPriceXlsx lays out rows
 * under a fixed three-column header on a single sheet, and CreateProductPriceXlsxWithHeaders
 * writes the header alone over an existing list. The tests open the written files as packages
 * through WrittenPackage, read them back through FileReaderService, and check that a rejected
 * write leaves the earlier file untouched with no stray entries.
 */
#include <gtest/gtest.h>


#include "platform/CultureScope.h"
#include "platform/Error.h"
#include "platform/xlsx/TemporaryFolder.h"
#include "platform/xlsx/TestWorkbook.h"
#include "platform/xlsx/write/WrittenPackage.h"
#include "services/CapturingConsole.h"
#include "services/readers/FileReaderService.h"
#include "services/operations/ProfitCalculationService.h"
#include "platform/Disk.h"

namespace {

// Parses invariant text and dereferences the result, so only well-formed literals may be passed.
Decimal Amount(const char* text) { return *Decimal::ParseInvariant(text); }

// Cells are keyed by A1-style reference, and the three captions must be inline strings in row 1.
void ExpectHeaderRow(const std::map<std::string, WrittenCell>& cells) {
    EXPECT_EQ(cells.at("A1").Value, "SKU");
    EXPECT_EQ(cells.at("B1").Value, "Age/Size");
    EXPECT_EQ(cells.at("C1").Value, "Product Price");
    for (const char* header : {"A1", "B1", "C1"}) EXPECT_EQ(cells.at(header).Type, "inlineStr");
}

TEST(PriceListWriter, WritesOneSheetWithTextKeysAndNumericPricesInListOrder) {
    TemporaryFolder folder;
    // The rows cover a numeric-looking SKU, an absent SKU and an absent Size, a price with a
    // trailing zero and formula-like text. Together they show that keys stay text and prices stay
    // numbers.
    const std::vector<ProductPriceRow> rows = {
        {"12345", "40", Amount("250.75")},
        {std::nullopt, "M", Amount("0")},
        {"KURTA-01", std::nullopt, Amount("0.10")},
        {"=A1", "007", Amount("-3")},
    };
    RealDisk disk;
    ProfitCalculationService(disk).WriteProductPriceXlsx((folder / "ProductPrice.xlsx").string(), rows);

    const WrittenPackage package(folder / "ProductPrice.xlsx");
    EXPECT_NE(package.Part("xl/workbook.xml").find("<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"),
              std::string::npos);
    EXPECT_FALSE(package.Has("xl/worksheets/sheet2.xml"));
    const auto cells = package.Cells(1);
    ExpectHeaderRow(cells);
    // Absent texts come back as empty strings and '0.10' is written as '0.1'. '=A1' and '007' stay
    // literal text, not a formula or the number 7.
    const std::vector<std::vector<std::string>> expected = {
        {"12345", "40", "250.75"}, {"", "M", "0"}, {"KURTA-01", "", "0.1"}, {"=A1", "007", "-3"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        const std::string row = std::to_string(i + 2);
        EXPECT_EQ(cells.at("A" + row).Type, "inlineStr") << row;
        EXPECT_EQ(cells.at("A" + row).Value, expected[i][0]) << row;
        EXPECT_EQ(cells.at("B" + row).Type, "inlineStr") << row;
        EXPECT_EQ(cells.at("B" + row).Value, expected[i][1]) << row;
        // An empty Type marks a plain numeric cell rather than a string.
        EXPECT_EQ(cells.at("C" + row).Type, "") << row;
        EXPECT_EQ(cells.at("C" + row).Value, expected[i][2]) << row;
    }
    // Three header cells plus four rows of three make 15, so absent texts are still written as
    // cells and nothing extra is added.
    EXPECT_EQ(cells.size(), 15u);
    // No formatting at all: no cell styles, no column widths.
    const std::string& sheet = package.Part("xl/worksheets/sheet1.xml");
    // A cell style attribute or a <cols> element would show formatting, and neither may appear.
    EXPECT_EQ(sheet.find(" s=\""), std::string::npos);
    EXPECT_EQ(sheet.find("<cols>"), std::string::npos);
}

TEST(PriceListWriter, HeaderOnlyFileReplacesAnExistingList) {
    TemporaryFolder folder;
    const auto path = folder / "ProductPrice.xlsx";
    RealDisk disk;
    ProfitCalculationService service(disk);
    service.WriteProductPriceXlsx(path.string(), {{"OLD", "M", Amount("1")}});
    service.CreateProductPriceXlsxWithHeaders(path.string());

    const auto cells = WrittenPackage(path).Cells(1);
    ExpectHeaderRow(cells);
    // Only the three header cells remain, so the earlier OLD row is gone and not merged.
    EXPECT_EQ(cells.size(), 3u);
}

// What the writers produce, the reader takes back: the same rows in the same order, absent texts
// as empty ones, prices as far as a double holds them; a header-only list is no rows.
TEST(PriceListWriter, ReadsBackThroughThePriceListReader) {
    // Fixes the culture to C, so the reader's number parsing does not follow the machine's locale.
    CultureScope invariant("C");
    CapturingConsole console;
    TemporaryFolder folder;
    const auto path = (folder / "ProductPrice.xlsx").string();
    RealDisk disk;
    ProfitCalculationService service(disk);
    const std::vector<ProductPriceRow> rows = {
        {"12345", "40", Amount("250.75")}, {std::nullopt, "M", Amount("0")}, {"KURTA-01", std::nullopt, Amount("0.1")},
        {" spaced ", "007", Amount("-3.5")}};
    service.WriteProductPriceXlsx(path, rows);
    const std::vector<ProductPriceRow> read = FileReaderService().ReadProductPriceXlsx(path);
    ASSERT_EQ(read.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        // The reader returns plain strings, so an absent text is compared as empty, and ' spaced '
        // must keep its spaces.
        EXPECT_EQ(read[i].SKU, rows[i].SKU.value_or("")) << i;
        EXPECT_EQ(read[i].Size, rows[i].Size.value_or("")) << i;
        // Prices are compared as doubles because the reader keeps only what a double holds.
        EXPECT_EQ(read[i].Price.ToDouble(), rows[i].Price.ToDouble()) << i;
    }

    service.CreateProductPriceXlsxWithHeaders(path);
    EXPECT_TRUE(FileReaderService().ReadProductPriceXlsx(path).empty());
    // Each read logs its row count: four for the written rows, then zero for the header-only file.
    EXPECT_EQ(console.Output(), "Read 4 product rows from Product Price file.\nRead 0 product rows from Product Price file.\n");
}

TEST(PriceListWriter, AFailedWriteKeepsThePreviousList) {
    TemporaryFolder folder;
    const auto path = folder / "ProductPrice.xlsx";
    RealDisk disk;
    ProfitCalculationService service(disk);
    service.CreateProductPriceXlsxWithHeaders(path.string());
    const std::string before = ReadFileBytes(path);

    // An over-long SKU makes the writer throw ArgumentException. The unchanged bytes and the
    // single folder entry show that no partial or temporary file was left.
    EXPECT_THROW(service.WriteProductPriceXlsx(path.string(), {{std::string(40000, 'x'), "M", Amount("1")}}),
                 ArgumentException);
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"ProductPrice.xlsx"});
}

}  // namespace
