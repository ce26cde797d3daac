/*
 * Runs one streaming pass over a sheet's used rows, counting them to place the header row and the
 * first data row. After the header callback it narrows the column selection, so later rows carry
 * only the requested cells.
 */
#include "services/readers/HeaderedSheetReader.h"

#include <exception>

#include "platform/Console.h"

bool HeaderedSheetReader::Read(const WorkbookReader& workbook, size_t sheet, const HeaderedSheetLayout& layout,
                               const std::function<std::vector<uint32_t>(const HeaderMap&)>& onHeaders,
                               const std::function<void(const SheetRow&)>& onDataRow) {
    uint32_t usedRows = 0;
    uint32_t headerRow = 0;
    bool headersRead = false;
    ColumnSelection columns;  // every column until the header row is read: the header map needs them
    const SheetSummary summary = workbook.ReadUsedRows(sheet, columns, [&](const SheetRow& row) {
        ++usedRows;
        // For example, with HeaderBelowTopRow and a top used row of 4, the header row is 5.
        if (usedRows == 1) headerRow = layout.HeaderBelowTopRow ? row.Number + 1 : row.Number;
        // Using >= means a header row skipped for having no used cell still triggers onHeaders
        // once, on the first used row below it.
        if (!headersRead && row.Number >= headerRow) {
            // A header row without a used cell leaves the header map empty.
            const HeaderMap headers = row.Number == headerRow ? HeaderMap::FromRow(row) : HeaderMap();
            columns = ColumnSelection::Only(onHeaders(headers));
            headersRead = true;
        }
        // Used rows before FirstDataRow, such as title and header, are neither counted on the
        // progress line nor passed to onDataRow.
        if (usedRows < layout.FirstDataRow) return;
        Console::Current().Progress().RowDone();
        try {
            onDataRow(row);
        } catch (const std::exception& error) {
            Console::Current().WriteLine(std::string(layout.RowWarning) + error.what());
        }
    });
    return summary.UsedRange.has_value();
}

std::vector<uint32_t> HeaderedSheetReader::FoundColumns(std::initializer_list<std::optional<uint32_t>> found) {
    std::vector<uint32_t> columns;
    for (const std::optional<uint32_t>& column : found) {
        if (column) columns.push_back(*column);
    }
    return columns;
}
