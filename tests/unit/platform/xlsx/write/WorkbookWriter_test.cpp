/*
 * Checks WorkbookWriter end to end. Sheets are added; cells, formats and widths are set row by row
 * in ascending order; and Save writes a package that WrittenPackage or the project's
 * WorkbookReader reopens for checking. Cell data goes to one scratch file per sheet beside the
 * target, made at AddWorksheet and read back at Save, and the finished file replaces the target
 * only when the save succeeds. The tests cover value forms, text escaping, size and name limits,
 * the order rules, style and width output, large streamed parts, cleanup after failures, and view
 * settings.
 */
#include "platform/xlsx/write/WorkbookWriter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/CultureScope.h"
#include "platform/Error.h"
#include "platform/FaultyDisk.h"
#include "platform/xlsx/read/WorkbookReader.h"
#include "platform/xlsx/TemporaryFolder.h"
#include "platform/xlsx/TestWorkbook.h"
#include "platform/xlsx/write/WrittenPackage.h"

namespace {

using Xlsx::CellFormat;
using Xlsx::WorkbookWriter;
using Xlsx::WorksheetWriter;

TEST(WorkbookWriter, WritesTextsAsTextCellsAndNumbersInRoundTripForm) {
    TemporaryFolder folder;
    WorkbookWriter book(folder / "out.xlsx");
    WorksheetWriter& sheet = book.AddWorksheet("Data");
    // Numeric-looking and formula-looking texts stay inline strings; no formula element is
    // written, as checked below.
    sheet.SetText(1, 1, "12345");
    sheet.SetText(1, 2, "=SUM(A1:A2)");
    sheet.SetText(1, 3, "");
    // Numbers are written in shortest round-trip form: 0.1 stays 0.1, and 1e20 in column 28 (AB)
    // becomes 1e+20.
    sheet.SetNumber(2, 1, 0.1);
    sheet.SetNumber(2, 2, 0);
    sheet.SetNumber(2, 3, -1234567.25);
    sheet.SetNumber(2, 28, 1e20);
    // Within one row, cells may be set in any column order.
    sheet.SetText(3, 2, "later cell first");
    sheet.SetText(3, 1, "earlier cell second");
    book.Save();

    const WrittenPackage package(folder / "out.xlsx");
    const auto cells = package.Cells(1);
    EXPECT_EQ(cells.at("A1").Type, "inlineStr");
    EXPECT_EQ(cells.at("A1").Value, "12345");
    EXPECT_EQ(cells.at("B1").Type, "inlineStr");
    EXPECT_EQ(cells.at("B1").Value, "=SUM(A1:A2)");
    EXPECT_EQ(cells.at("C1").Type, "inlineStr");
    EXPECT_EQ(cells.at("C1").Value, "");
    EXPECT_EQ(cells.at("A2").Value, "0.1");
    EXPECT_EQ(cells.at("B2").Value, "0");
    EXPECT_EQ(cells.at("C2").Value, "-1234567.25");
    EXPECT_EQ(cells.at("AB2").Value, "1e+20");
    // Number cells carry no type attribute.
    EXPECT_EQ(cells.at("A2").Type, "");
    const std::string& xml = package.Part("xl/worksheets/sheet1.xml");
    EXPECT_EQ(xml.find("<f>"), std::string::npos);
    // The dimension spans rows 1 to 3 and columns A to AB, the largest column used.
    EXPECT_NE(xml.find("<dimension ref=\"A1:AB3\"/>"), std::string::npos);
    // Cells of a row go out in column order, whatever order they were set in.
    EXPECT_LT(xml.find("r=\"A3\""), xml.find("r=\"B3\""));
    EXPECT_TRUE(package.Has("[Content_Types].xml"));
    EXPECT_TRUE(package.Has("xl/styles.xml"));
    EXPECT_NE(package.Part("xl/workbook.xml").find("<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>"), std::string::npos);
}

TEST(WorkbookWriter, EscapesTextsThatXmlCannotHoldAsIs) {
    TemporaryFolder folder;
    WorkbookWriter book(folder / "out.xlsx");
    WorksheetWriter& sheet = book.AddWorksheet("Sheet & <1>");
    // A control character becomes an _xHHHH_ escape, and so does a carriage return, while the line
    // feed stays. Text that already looks like such an escape gets its underscore escaped as
    // _x005F_ so a reader does not decode it, while patterns without exactly four hex digits are
    // left alone.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a&b<c>d", "a&amp;b&lt;c&gt;d"},
        {"bell\x07" "end", "bell_x0007_end"},
        {"line\r\nbreak", "line_x000D_\nbreak"},
        {"_x0041_ stays literal", "_x005F_x0041_ stays literal"},
        {"_x41_ and _x004G_ are no escapes", "_x41_ and _x004G_ are no escapes"},
        {"broken \xC3 utf8", "broken \xEF\xBF\xBD utf8"},
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"non-character \xEF\xBF\xBE", "non-character _xFFFE_"},
        {"Crème ₹ 😀", "Crème ₹ 😀"},
    };
    // Leading or trailing spaces need xml:space="preserve" on the text element.
    sheet.SetText(1, 2, "  padded ");
    for (uint32_t i = 0; i < cases.size(); ++i) sheet.SetText(i + 1, 1, cases[i].first);
    book.Save();

    const WrittenPackage package(folder / "out.xlsx");
    const auto cells = package.Cells(1);
    for (uint32_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cells.at("A" + std::to_string(i + 1)).Value, cases[i].second) << cases[i].first;
    }
    EXPECT_NE(package.Part("xl/worksheets/sheet1.xml").find("<t xml:space=\"preserve\">  padded </t>"), std::string::npos);
    EXPECT_NE(package.Part("xl/workbook.xml").find("name=\"Sheet &amp; &lt;1&gt;\""), std::string::npos);
}

// The escapes the writer uses are the ones a reader decodes: every text comes back as it was.
TEST(WorkbookWriter, TextsComeBackThroughTheProjectsReader) {
    // The C culture keeps number text independent of the machine's locale.
    CultureScope invariant("C");
    TemporaryFolder folder;
    const std::vector<std::string> texts = {"plain", "12345", "=SUM(A1:A2)", "a&b<c>\"d\"", "tab\there", "line\nfeed",
                                            "carriage\r\nreturn", "bell\x07", "_x0041_ literal", "_x005F_ literal",
                                            "  both ends  ", "Crème ₹ 😀", "\x1F_x"};
    WorkbookWriter book(folder / "texts.xlsx");
    WorksheetWriter& sheet = book.AddWorksheet("Texts");
    // B1 holds -0.1, which is read back as text from the first row.
    sheet.SetNumber(1, 2, -0.1);
    for (uint32_t i = 0; i < texts.size(); ++i) sheet.SetText(i + 1, 1, texts[i]);
    book.Save();

    const WorkbookReader reader(folder / "texts.xlsx");
    std::vector<std::string> read;
    std::string number;
    // Column 1 of every used row is collected in order, and row 1 also yields the number.
    reader.ReadUsedRows(*reader.FirstWorksheet(), [&](const SheetRow& row) {
        read.push_back(row.Text(1));
        if (row.Number == 1) number = row.Text(2);
    });
    EXPECT_EQ(read, texts);
    EXPECT_EQ(number, "-0.1");
}

TEST(WorkbookWriter, RefusesWhatACellOrSheetCannotHold) {
    TemporaryFolder folder;
    WorkbookWriter book(folder / "unsaved.xlsx");
    WorksheetWriter& sheet = book.AddWorksheet("Data");
    // Excel counts UTF-16 units: 32767 fit, one more does not; a character beyond the BMP is two.
    EXPECT_NO_THROW(sheet.SetText(1, 1, std::string(WorksheetWriter::MaxTextLength, 'x')));
    EXPECT_THROW(sheet.SetText(1, 2, std::string(WorksheetWriter::MaxTextLength + 1, 'x')), ArgumentException);
    std::string wide;
    // 16384 characters beyond the BMP make 32768 units, one past the limit, even though the
    // character count itself is within it.
    for (int i = 0; i < 16384; ++i) wide += "😀";
    EXPECT_THROW(sheet.SetText(1, 3, wide), ArgumentException);
    // 32767 single-byte characters fit.
    EXPECT_NO_THROW(sheet.SetText(1, 4, std::string(32767 * 3 / 3, 'a')));
    // Rows and columns are 1-based and capped at MaxRows and MaxColumns; the last cell itself is
    // allowed.
    EXPECT_THROW(sheet.SetText(Xlsx::MaxRows + 1, 1, "x"), ArgumentException);
    EXPECT_THROW(sheet.SetNumber(2, Xlsx::MaxColumns + 1, 1), ArgumentException);
    EXPECT_THROW(sheet.SetText(0, 1, "x"), ArgumentException);
    // NaN and infinity have no cell form and are refused.
    EXPECT_THROW(sheet.SetNumber(2, 1, std::nan("")), ArgumentException);
    EXPECT_THROW(sheet.SetNumber(2, 1, INFINITY), ArgumentException);
    // A width of 256 is refused.
    EXPECT_THROW(sheet.SetColumnWidth(1, 256), ArgumentException);
    EXPECT_NO_THROW(sheet.SetText(Xlsx::MaxRows, Xlsx::MaxColumns, "last cell"));

    // The message names both the rejected length and the limit.
    try {
        sheet.SetText(3, 1, std::string(40000, 'y'));
        FAIL();
    } catch (const ArgumentException& error) {
        EXPECT_NE(std::string(error.what()).find("40000 characters"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("32767"), std::string::npos) << error.what();
    }

    for (const std::string name : {"", "a:b", "a/b", "a\\b", "a?", "a*", "[a]", "'quoted'",
                                   "a name of thirty-two characters!"}) {
        EXPECT_THROW(book.AddWorksheet(name), ArgumentException) << name;
    }
    // Names must be unique regardless of case, so DATA clashes with Data.
    EXPECT_THROW(book.AddWorksheet("DATA"), ArgumentException);
    // 31 characters is the longest name allowed.
    EXPECT_NO_THROW(book.AddWorksheet("thirty-one characters is enough"));
}

TEST(WorkbookWriter, RowsAreWrittenInAscendingOrderAndFormatsBeforeTheirRows) {
    TemporaryFolder folder;
    WorkbookWriter book(folder / "out.xlsx");
    WorksheetWriter& sheet = book.AddWorksheet("Data");
    sheet.SetText(1, 1, "a");
    sheet.SetText(1, 3, "same row, any column");
    sheet.SetText(3, 1, "b");
    // Once row 3 is written, rows 1 and 2 are closed to cells and formats alike.
    EXPECT_THROW(sheet.SetText(2, 1, "too late"), InvalidOperationException);
    EXPECT_THROW(sheet.SetText(1, 2, "too late"), InvalidOperationException);
    EXPECT_THROW(sheet.FormatRow(1, CellFormat().WithBold()), InvalidOperationException);
    EXPECT_THROW(sheet.FormatRange(2, 1, 4, 2, CellFormat().WithBold()), InvalidOperationException);
    // The current row can still take a row format.
    EXPECT_NO_THROW(sheet.FormatRow(3, CellFormat().WithBold()));
    EXPECT_EQ(sheet.LastRow(), 3u);
    EXPECT_EQ(sheet.LastColumn(), 3u);
    book.Save();
    // After Save, the sheet takes no more cells.
    EXPECT_THROW(sheet.SetText(4, 1, "after save"), InvalidOperationException);
}

// The report's summary layout: a thin grid over the table, a filled bold header, a bold total row.
TEST(WorkbookWriter, AppliesRangeAndRowFormatsToWrittenAndEmptyCells) {
    TemporaryFolder folder;
    WorkbookWriter book(folder / "out.xlsx");
    WorksheetWriter& sheet = book.AddWorksheet("Summary");
    // A fill color is given as 0xRRGGBB and written with an FF prefix, as FFD3D3D3.
    const CellFormat header = CellFormat().WithBold().WithFill(0xD3D3D3);
    sheet.FormatRange(1, 1, 3, 3, CellFormat().WithThinBorder());
    sheet.FormatRow(1, CellFormat().WithBold());
    // Overlapping formats merge, so A1:C1 gets the grid, the bold from the row and the fill as one
    // combined style.
    sheet.FormatRange(1, 1, 1, 3, header);
    sheet.FormatRow(3, CellFormat().WithBold());
    // Row 5 gets no cells, but B5 must still carry its border.
    sheet.FormatRange(5, 2, 5, 2, CellFormat().WithThinBorder());  // a row that gets no cells
    sheet.SetText(1, 1, "Status");
    sheet.SetText(1, 2, "Count");
    sheet.SetText(2, 1, "Delivered");
    sheet.SetNumber(2, 2, 4);
    sheet.SetText(3, 1, "Grand Total");
    sheet.SetNumber(3, 2, 4);
    sheet.SetText(6, 1, "outside");
    book.Save();

    const WrittenPackage package(folder / "out.xlsx");
    const auto cells = package.Cells(1);
    const std::string& styles = package.Part("xl/styles.xml");
    // Style indexes are assigned in order of first use: grid+bold+fill, grid, grid+bold.
    const std::string headerStyle = cells.at("A1").Style;
    const std::string gridStyle = cells.at("A2").Style;
    const std::string totalStyle = cells.at("A3").Style;
    EXPECT_EQ(cells.at("C1").Style, headerStyle);  // empty cells of the range get the format too
    EXPECT_EQ(cells.at("C2").Style, gridStyle);
    EXPECT_EQ(cells.at("C3").Style, totalStyle);
    EXPECT_EQ(cells.at("B5").Style, gridStyle);
    EXPECT_EQ(cells.at("A6").Style, "");
    EXPECT_EQ(cells.count("D1"), 0u);
    // xf finds the index-th <xf after <cellXfs; the loop runs index+1 times, so index 0 returns
    // the first entry.
    const auto xf = [&](const std::string& index) {
        size_t at = styles.find("<cellXfs");
        for (int i = 0; i <= std::stoi(index); ++i) at = styles.find("<xf ", at + 1);
        return styles.substr(at, styles.find("/>", at) - at);
    };
    // In this package font 1 is the bold font, border 1 is the thin grid and fill 2 is the gray
    // fill.
    EXPECT_NE(xf(headerStyle).find("fontId=\"1\" fillId=\"2\" borderId=\"1\""), std::string::npos) << xf(headerStyle);
    EXPECT_NE(xf(gridStyle).find("fontId=\"0\" fillId=\"0\" borderId=\"1\""), std::string::npos) << xf(gridStyle);
    EXPECT_NE(xf(totalStyle).find("fontId=\"1\" fillId=\"0\" borderId=\"1\""), std::string::npos) << xf(totalStyle);
    EXPECT_NE(styles.find("<patternFill patternType=\"solid\"><fgColor rgb=\"FFD3D3D3\"/>"), std::string::npos);
    EXPECT_NE(styles.find("<left style=\"thin\">"), std::string::npos);
    const std::string& xml = package.Part("xl/worksheets/sheet1.xml");
    // Rows with a row format carry s=, and row 2 has none.
    EXPECT_NE(xml.find("<row r=\"1\" s=\""), std::string::npos);
    EXPECT_NE(xml.find("<row r=\"3\" s=\""), std::string::npos);
    EXPECT_NE(xml.find("<row r=\"2\">"), std::string::npos);
}

TEST(WorkbookWriter, ExplicitWidthsWinOverAutoFitAndZeroHidesTheColumn) {
    TemporaryFolder folder;
    WorkbookWriter book(folder / "out.xlsx");
    WorksheetWriter& sheet = book.AddWorksheet("Data");
    sheet.FormatRange(1, 1, 1, 2, CellFormat().WithBold());
    sheet.SetText(1, 1, "12345678");
    sheet.SetText(1, 3, "a much longer text than the width set");
    sheet.SetText(1, 4, "hidden");
    sheet.SetText(2, 2, "12345678");
    sheet.SetNumber(2, 5, 1.0 / 3);
    sheet.AutoFitColumns();
    // Set after AutoFitColumns, the explicit width replaces the fitted one.
    sheet.SetColumnWidth(3, 43);
    // A zero width writes hidden="1".
    sheet.SetColumnWidth(4, 0);
    book.Save();

    const std::string& xml = WrittenPackage(folder / "out.xlsx").Part("xl/worksheets/sheet1.xml");
    // Eight digits at 7.4 px, bold 4 % wider, plus 5 px padding and 7 px slack, in 1/256 steps.
    EXPECT_NE(xml.find("<col min=\"1\" max=\"1\" width=\"10.5078125\" customWidth=\"1\"/>"), std::string::npos) << xml;
    // Column 2's widest cell is the plain B2: 8 × 7.4 = 59.2 px plus 12 px gives 71.2 px, and 71.2
    // / 7 × 256 = 2603.9, floored to 2603/256 = 10.16796875. Column 1's bold A1 gives 73.568 px,
    // or 2690/256.
    EXPECT_NE(xml.find("<col min=\"2\" max=\"2\" width=\"10.16796875\" customWidth=\"1\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<col min=\"3\" max=\"3\" width=\"43\" customWidth=\"1\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<col min=\"4\" max=\"4\" width=\"0\" hidden=\"1\" customWidth=\"1\"/>"), std::string::npos);
    // General shows 11 characters of a third (0.333333333: ten digits and a point), not all 18.
    EXPECT_NE(xml.find("<col min=\"5\" max=\"5\" width=\"12.78515625\" customWidth=\"1\"/>"), std::string::npos) << xml;
    // The cols element must precede sheetData.
    EXPECT_LT(xml.find("<cols>"), xml.find("<sheetData>"));
}

TEST(WorkbookWriter, WithoutAutoFitOrWidthsTheSheetHasNoColumnSettings) {
    TemporaryFolder folder;
    WorkbookWriter book(folder / "out.xlsx");
    book.AddWorksheet("Data").SetText(1, 1, "x");
    book.Save();
    // Without AutoFitColumns or SetColumnWidth, no cols element is written.
    EXPECT_EQ(WrittenPackage(folder / "out.xlsx").Part("xl/worksheets/sheet1.xml").find("<cols>"), std::string::npos);
}

// Enough rows that the sheet data, the cache items and the table items each pass through many
// compressed pieces; the reader checks every entry's CRC and sizes.
TEST(WorkbookWriter, LargeSheetsAndPivotPartsStreamIntoAValidPackage) {
    TemporaryFolder folder;
    // 30000 data rows below a header make 30001 rows of two cells each.
    constexpr uint32_t Rows = 30000;
    WorkbookWriter book(folder / "big.xlsx");
    WorksheetWriter& sheet = book.AddWorksheet("Data");
    Xlsx::PivotCache& cache = book.AddPivotCache(sheet);
    sheet.SetText(1, 1, "Order");
    sheet.SetText(1, 2, "Amount");
    for (uint32_t row = 2; row <= Rows + 1; ++row) {
        sheet.SetText(row, 1, "order-" + std::to_string(row));
        sheet.SetNumber(row, 2, row * 0.5);
    }
    Xlsx::PivotTable& table = book.AddWorksheet("Pivot").AddPivotTable("PivotTable1", 3, 1, cache);
    table.AddRowField("Order", {Xlsx::PivotSubtotal::Count, true, true});
    table.AddDataField("Amount", Xlsx::PivotFunction::Sum);
    book.Save();

    const WrittenPackage package(folder / "big.xlsx");
    const auto cells = package.Cells(1);
    EXPECT_EQ(cells.size(), 2u * (Rows + 1));
    EXPECT_EQ(cells.at("A30001").Value, "order-30001");
    // Row 30001 holds 30001 × 0.5 = 15000.5.
    EXPECT_EQ(cells.at("B30001").Value, "15000.5");
    const std::string definition = package.Part("xl/pivotCache/pivotCacheDefinition1.xml");
    // Every order is distinct, so the cache lists 30000 items in source order.
    EXPECT_NE(definition.find("<sharedItems count=\"30000\"><s v=\"order-2\"/>"), std::string::npos);
    EXPECT_NE(definition.find("<s v=\"order-30001\"/></sharedItems>"), std::string::npos);
    const std::string pivot = package.Part("xl/pivotTables/pivotTable1.xml");
    // 30000 items plus the countA item give 30001, and the row items are the 30000 collapsed
    // orders plus the grand total.
    EXPECT_NE(pivot.find("<items count=\"30001\">"), std::string::npos);
    EXPECT_NE(pivot.find("<rowItems count=\"30001\">"), std::string::npos);
    EXPECT_NE(pivot.find("</pivotTableDefinition>"), std::string::npos);
}

TEST(WorkbookWriter, SaveCreatesTheFolderAndReplacesAFileAtomically) {
    TemporaryFolder folder;
    // The nested folders do not exist yet; Save creates them.
    const auto target = folder / "Output/nested/report.xlsx";
    {
        WorkbookWriter book(target);
        book.AddWorksheet("First").SetText(1, 1, "first");
        book.Save();
    }
    {
        // A second workbook at the same path replaces the first file.
        WorkbookWriter book(target);
        book.AddWorksheet("Second").SetText(1, 1, "second");
        book.Save();
    }
    const WrittenPackage package(target);
    EXPECT_EQ(package.Cells(1).at("A1").Value, "second");
    // No scratch or temporary files remain beside the target.
    EXPECT_EQ(TemporaryFolder::EntriesOf(target.parent_path()), std::vector<std::string>{"report.xlsx"});
}

TEST(WorkbookWriter, AFailedSaveLeavesNoFileAndKeepsTheOldOne) {
    TemporaryFolder folder;
    const auto target = folder / "report.xlsx";
    // A previous file that a failed save must leave unchanged.
    std::ofstream(target) << "previous content";

    // The workbooks' scratch files go with them (on Windows they have names until then).
    {
        WorkbookWriter book(target);
        WorksheetWriter& data = book.AddWorksheet("Data");
        Xlsx::PivotCache& cache = book.AddPivotCache(data);
        data.SetText(1, 1, "SKU");
        data.SetText(2, 1, "A");
        // AddRowField accepts the unknown field; Save is what reports it.
        book.AddWorksheet("Pivot").AddPivotTable("PivotTable1", 3, 1, cache).AddRowField("NoSuchField", {});
        EXPECT_THROW(book.Save(), ArgumentException);
        EXPECT_EQ(ReadFileBytes(target), "previous content");
    }
    // Once the workbook is gone, its scratch files are gone too.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"report.xlsx"});

    // A target that cannot be replaced (a folder stands there): the temporary file goes too.
    std::filesystem::create_directories(folder / "taken.xlsx/inside");
    {
        WorkbookWriter plain(folder / "taken.xlsx");
        plain.AddWorksheet("Data").SetText(1, 1, "x");
        // Replacing a folder fails with IOException.
        EXPECT_THROW(plain.Save(), IOException);
    }
    // Only these two entries remain, so the temporary file was removed.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"report.xlsx", "taken.xlsx"}));

    // A folder that cannot be created because a file holds its name.
    WorkbookWriter inner(folder / "report.xlsx/inner.xlsx");
    // The scratch file is made at AddWorksheet, so a folder that cannot be created fails there.
    EXPECT_THROW(inner.AddWorksheet("Data"), IOException);
    EXPECT_EQ(ReadFileBytes(target), "previous content");

    WorkbookWriter empty(folder / "empty.xlsx");
    // A workbook with no sheets cannot be saved, and nothing is written.
    EXPECT_THROW(empty.Save(), InvalidOperationException);
    EXPECT_FALSE(std::filesystem::exists(folder / "empty.xlsx"));
}

// The sheets' data waits in scratch files made through the workbook's disk beside the target (on
// the file system that will hold it): one per sheet, read back through the disk at save, gone
// after it; one that cannot be made fails naming the target.
TEST(WorkbookWriter, ScratchFilesOfASaveAreMadeThroughTheDiskBesideTheTarget) {
    TemporaryFolder folder;
    const auto target = folder / "Output" / "report.xlsx";
    FaultyDisk disk;
    {
        // Each AddWorksheet creates one scratch file through the disk.
        WorkbookWriter book(target, disk);
        book.AddWorksheet("One").SetText(1, 1, "x");
        book.AddWorksheet("Two").SetText(1, 1, "y");
        EXPECT_EQ(disk.Count(FaultyDisk::Kind::Create), 2);
        book.Save();
    }
    // Save creates one more file and reads each of the two scratch files back.
    EXPECT_EQ(disk.Count(FaultyDisk::Kind::Create), 3);
    EXPECT_EQ(disk.Count(FaultyDisk::Kind::Read), 2);
    EXPECT_EQ(TemporaryFolder::EntriesOf(target.parent_path()), std::vector<std::string>{"report.xlsx"});
    // Cells(2) is the second sheet, Two.
    EXPECT_EQ(WrittenPackage(target).Cells(2).at("A1").Value, "y");

    // The second create fails with EACCES, which here is the scratch file of sheet Two.
    disk.FailAt(FaultyDisk::Kind::Create, 2, EACCES);
    WorkbookWriter book(target, disk);
    book.AddWorksheet("One");
    // The failure's message names the target, not the scratch file.
    FaultyDisk::ExpectFailureNaming(target, EACCES, [&] { book.AddWorksheet("Two"); });
    EXPECT_TRUE(disk.Failed());
}

TEST(WorkbookWriter, FrozenHeaderAndAutoFilterAreViewSettingsBesideTheCells) {
    TemporaryFolder folder;
    WorkbookWriter book(folder / "out.xlsx");
    book.AddWorksheet("Plain").SetText(1, 1, "x");
    WorksheetWriter& table = book.AddWorksheet("Order's Lines");
    // Freeze and filter are set before any cell, and the filter range comes out as the sheet's
    // final used range, A1:C3.
    table.FreezeRows(1);
    table.AddAutoFilter();
    table.SetText(1, 1, "SubOrderNo");
    table.SetText(1, 3, "Profit");
    table.SetNumber(3, 3, 12.5);
    // Freezing zero rows is refused.
    EXPECT_THROW(table.FreezeRows(0), ArgumentException);
    book.Save();

    const WrittenPackage package(folder / "out.xlsx");
    const std::string xml = package.Part("xl/worksheets/sheet2.xml");
    // Schema order: dimension, sheetViews, sheetData, autoFilter, pageMargins.
    EXPECT_NE(xml.find("<dimension ref=\"A1:C3\"/><sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"1\" "
                       "topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/><selection pane=\"bottomLeft\" "
                       "activeCell=\"A2\" sqref=\"A2\"/></sheetView></sheetViews><sheetData>"),
              std::string::npos);
    // autoFilter follows sheetData and precedes pageMargins.
    EXPECT_NE(xml.find("</sheetData><autoFilter ref=\"A1:C3\"/><pageMargins"), std::string::npos);
    EXPECT_EQ(package.Cells(2).at("C3").Value, "12.5");
    const std::string plain = package.Part("xl/worksheets/sheet1.xml");
    // A sheet without these settings writes neither element.
    EXPECT_EQ(plain.find("<sheetViews>"), std::string::npos);
    EXPECT_EQ(plain.find("<autoFilter"), std::string::npos);
    // The hidden name of the filtered range, local to the sheet (0-based tab position).
    EXPECT_NE(package.Part("xl/workbook.xml")
                  .find("</sheets><definedNames><definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"1\" "
                        "hidden=\"1\">'Order''s Lines'!$A$1:$C$3</definedName></definedNames>"),
              std::string::npos);
}

}  // namespace
