/*
 * Checks that WriteRows, fed by a row callback and split into chunks on a task pool, saves a
 * package whose parts match byte for byte those made by calling SetText and SetNumber cell by
 * cell, and leaves the pivot cache with the same fields, items and statistics. WriteSheet builds
 * both variants from the same RowCells generator, so any difference can only come from the writing
 * path. The other tests check that a failure inside a chunk reaches the caller with the message
 * SetText would give. They also check that WriteRows refuses rows already formatted or written, or
 * rows past MaxRows.
 */
#include "platform/xlsx/write/WorksheetWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "platform/TaskPool.h"
#include "platform/xlsx/TemporaryFolder.h"
#include "platform/xlsx/write/WorkbookWriter.h"
#include "platform/xlsx/write/WrittenPackage.h"

namespace {

using Xlsx::PivotCache;
using Xlsx::WorkbookWriter;
using Xlsx::WorksheetWriter;

// One data row of the differential test: texts that need escaping, preserved spaces, several
// lines and wide characters, numbers in several forms, cells left out, and rows with no cell.
struct Cell {
    uint32_t Column;
    bool IsText;
    std::string Text;
    double Number;
};
// Indexes 13, 110, 207 and so on return no cells at all. Columns are pushed in ascending order (1,
// 2, 3, 4, 6, 9), which WriteRows requires, and columns 5, 7 and 8 are never filled.
std::vector<Cell> RowCells(size_t index) {
    std::vector<Cell> cells;
    if (index % 97 == 13) return cells;
    cells.push_back({1, true, "SO-" + std::to_string(index * 7919 % 1000), 0});
    // Column 2 alternates between two texts that differ only in case, so the Field2 row field of
    // the pivot sees both spellings.
    if (index % 3 != 0) cells.push_back({2, true, index % 2 ? "Kurta & <Set>" : "KURTA & <set>", 0});
    if (index % 11 == 0) cells.push_back({3, true, " lead\nand \xE0\xA4\x95 wide " + std::string(index % 40, 'W'), 0});
    // Column 4 runs from -300 at index 0 to 450 at index 3000, so Field4's Min and Max span
    // negative and positive numbers.
    cells.push_back({4, false, {}, index * 0.25 - 300});
    if (index % 5 == 0) cells.push_back({6, false, {}, 1.0 / 3 * static_cast<double>(index)});
    // Every seventh row holds an empty text in column 9, distinct from leaving the cell out.
    if (index % 7 == 0) cells.push_back({9, true, "", 0});
    return cells;
}

// Writes a header row, then `rows` rows either cell by cell or through WriteRows, under a
// pivot table, and returns every part of the saved package; `fields` gets the cache's fields, and
// `items` their items, copied before the cache goes.
std::map<std::string, std::string> WriteSheet(size_t rows, const WorksheetWriter::RowChunking* chunking,
                                              std::vector<PivotCache::Field>& fields,
                                              std::vector<std::vector<std::string>>& items) {
    TemporaryFolder folder;
    WorkbookWriter book(folder / "out.xlsx");
    WorksheetWriter& sheet = book.AddWorksheet("Data");
    PivotCache& cache = book.AddPivotCache(sheet);
    sheet.AutoFitColumns();
    sheet.SetColumnWidth(2, 30);
    sheet.FormatRow(1, Xlsx::CellFormat().WithBold());
    // Row 1 names the columns Field1 to Field9; the pivot below refers to Field2 and Field4 by
    // these names.
    for (uint32_t column = 1; column <= 9; ++column) sheet.SetText(1, column, "Field" + std::to_string(column));
    if (chunking == nullptr) {
        for (size_t i = 0; i < rows; ++i) {
            for (const Cell& cell : RowCells(i)) {
                // Rows start at 2 here and in the WriteRows call, so index i lands on sheet row i
                // + 2 in both paths.
                const uint32_t row = static_cast<uint32_t>(i + 2);
                if (cell.IsText) sheet.SetText(row, cell.Column, cell.Text);
                else sheet.SetNumber(row, cell.Column, cell.Number);
            }
        }
    } else {
        // The callback gets the zero-based index within the range and adds that row's cells;
        // chunking gives the rows per chunk and the pool.
        sheet.WriteRows(2, rows, [](size_t index, WorksheetWriter::RowCells& cells) {
            for (const Cell& cell : RowCells(index)) {
                if (cell.IsText) cells.Text(cell.Column, cell.Text);
                else cells.Number(cell.Column, cell.Number);
            }
        }, *chunking);
    }
    Xlsx::PivotTable& pivot = book.AddWorksheet("Pivot").AddPivotTable("PivotTable1", 3, 1, cache);
    pivot.AddRowField("Field2", {Xlsx::PivotSubtotal::Count, true, true});
    pivot.AddDataField("Field4", Xlsx::PivotFunction::Sum);
    book.Save();
    // The cache is reached through a reference into the book, so its fields and items are copied
    // out before the book and folder go out of scope.
    fields.assign(cache.Fields().begin(), cache.Fields().end());
    for (const PivotCache::Field& field : fields) items.emplace_back(field.Items.begin(), field.Items.end());
    return WrittenPackage(folder / "out.xlsx").Parts();
}

TEST(WorksheetWriteRows, WritesTheSameWorkbookAsSettingEveryCell) {
    // 3001 rows split into 1-row chunks, 7-row chunks (428 full and one of 5), 1000-row chunks
    // (three full and one of 1), and one 4096-row chunk larger than the whole range.
    constexpr size_t Rows = 3001;
    std::vector<PivotCache::Field> expectedFields;
    std::vector<std::vector<std::string>> expectedItems;
    const auto expected = WriteSheet(Rows, nullptr, expectedFields, expectedItems);
    // The <cols> element comes from AutoFitColumns and SetColumnWidth, so the comparison also
    // covers column widths.
    ASSERT_NE(expected.at("xl/worksheets/sheet1.xml").find("<cols>"), std::string::npos);
    for (size_t threads : {0u, 4u}) {
        TaskPool pool(threads);
        for (size_t chunkRows : {1u, 7u, 1000u, 4096u}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", chunk rows " + std::to_string(chunkRows));
            const WorksheetWriter::RowChunking chunking{chunkRows, &pool};
            std::vector<PivotCache::Field> fields;
            std::vector<std::vector<std::string>> items;
            const auto parts = WriteSheet(Rows, &chunking, fields, items);
            ASSERT_EQ(parts.size(), expected.size());
            // Comparing with == inside EXPECT_TRUE makes a mismatch print only the part name, not
            // the contents of both parts.
            for (const auto& [name, bytes] : expected) EXPECT_TRUE(parts.at(name) == bytes) << name;
            ASSERT_EQ(fields.size(), expectedFields.size());
            for (size_t i = 0; i < fields.size(); ++i) {
                EXPECT_EQ(items[i], expectedItems[i]) << "field " << i;
                EXPECT_EQ(fields[i].BlankItem, expectedFields[i].BlankItem);
                EXPECT_EQ(std::make_tuple(fields[i].HasText, fields[i].HasNumber, fields[i].HasBlank, fields[i].Min, fields[i].Max),
                          std::make_tuple(expectedFields[i].HasText, expectedFields[i].HasNumber, expectedFields[i].HasBlank,
                                          expectedFields[i].Min, expectedFields[i].Max));
            }
        }
    }
}

// A cell or the row source failing in one chunk is raised on the calling thread as SetText would
// raise it, after the other chunks have stopped; the sheet takes no more rows.
TEST(WorksheetWriteRows, RaisesAFailingCellOnTheCallingThread) {
    TaskPool pool(4);
    // One character over MaxTextLength; the expected message gives 32768 against 32767.
    const std::string tooLong(WorksheetWriter::MaxTextLength + 1, 'x');
    struct Case {
        const char* Name;
        WorksheetWriter::RowSource Fill;
        std::string Message;
    };
    // Cell references count from start row 2: index 2500 is row 2502, column 1 is A; index 10 is
    // row 12, column 2 is B. The descending case fails on the first row, row 2, and the source's
    // own exception passes through with its message unchanged.
    const std::vector<Case> cases = {
        {"too long",
         [&](size_t index, WorksheetWriter::RowCells& cells) { cells.Text(1, index == 2500 ? tooLong : "ok"); },
         "The text for cell A2502 of worksheet 'Data' has 32768 characters; a cell holds at most 32767."},
        {"not finite",
         [](size_t index, WorksheetWriter::RowCells& cells) { cells.Number(2, index == 10 ? NAN : 1.0); },
         "Cell B12 of worksheet 'Data' cannot hold a number that is not finite."},
        {"descending columns",
         [](size_t, WorksheetWriter::RowCells& cells) {
             cells.Number(2, 1);
             cells.Number(1, 1);
         },
         "The cells of row 2 of worksheet 'Data' must be given in ascending column order."},
        {"source", [](size_t index, WorksheetWriter::RowCells&) { if (index == 4000) throw std::runtime_error("source failed"); },
         "source failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TemporaryFolder folder;
        WorkbookWriter book(folder / "unsaved.xlsx");
        WorksheetWriter& sheet = book.AddWorksheet("Data");
        try {
            // 5000 rows in 16-row chunks on four threads, so the failing index lies in a chunk
            // other than the first.
            sheet.WriteRows(2, 5000, c.Fill, {16, &pool});
            ADD_FAILURE() << "no failure raised";
        } catch (const std::exception& e) {
            EXPECT_EQ(e.what(), c.Message);
        }
    }
}

// Rows 10 to 12 are formatted: rows 2 to 10 overlap row 10 and are refused; after row 20 is
// formatted, rows 13 to 20 are refused, while rows 13 to 19 are accepted.
TEST(WorksheetWriteRows, RefusesFormattedRowsAndRowsAlreadyWritten) {
    TemporaryFolder folder;
    WorkbookWriter book(folder / "unsaved.xlsx");
    WorksheetWriter& sheet = book.AddWorksheet("Data");
    const WorksheetWriter::RowSource fill = [](size_t, WorksheetWriter::RowCells& cells) { cells.Number(1, 1); };
    sheet.FormatRange(10, 1, 12, 3, Xlsx::CellFormat().WithBold());
    EXPECT_THROW(sheet.WriteRows(2, 9, fill), InvalidOperationException);
    sheet.FormatRow(20, Xlsx::CellFormat().WithBold());
    EXPECT_THROW(sheet.WriteRows(13, 8, fill), InvalidOperationException);
    sheet.WriteRows(13, 7, fill);
    // LastRow is 19 and not 20, so the formatted row 20 does not count as a written row.
    EXPECT_EQ(sheet.LastRow(), 19u);
    EXPECT_THROW(sheet.WriteRows(19, 1, fill), InvalidOperationException);
    // A range that would run past MaxRows is an argument error, not an invalid operation.
    EXPECT_THROW(sheet.WriteRows(Xlsx::MaxRows, 2, fill), ArgumentException);
}

}  // namespace
