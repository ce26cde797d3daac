/*
 * Reads a sheet's used rows and finds the header row relative to the first used one. It passes the
 * headers once, then every data row, to the callbacks, and turns a failing row into a console
 * warning.
 */
#include "services/HeaderedSheetReader.h"

#include <exception>

#include "platform/Console.h"

bool HeaderedSheetReader::Read(const WorkbookReader& workbook, size_t sheet, const HeaderedSheetLayout& layout,
                               const std::function<void(const HeaderMap&)>& onHeaders,
                               const std::function<void(const SheetRow&)>& onDataRow) {
    uint32_t usedRows = 0;
    uint32_t headerRow = 0;
    HeaderMap headers;  // stays empty when the header row holds nothing
    const SheetSummary summary = workbook.ReadUsedRows(sheet, [&](const SheetRow& row) {
        ++usedRows;
        // The header row is fixed by the first used row: with HeaderBelowTopRow, a top row of 4
        // makes row 5 the header, and if row 5 is not used the headers stay empty.
        if (usedRows == 1) headerRow = layout.HeaderBelowTopRow ? row.Number + 1 : row.Number;
        if (row.Number == headerRow) headers = HeaderMap::FromRow(row);
        // FirstDataRow counts used rows, not sheet row numbers, so blank rows in between do not
        // shift it.
        if (usedRows < layout.FirstDataRow) return;
        // onHeaders runs once, just before the first data row, and never if the sheet has fewer
        // used rows than that.
        if (usedRows == layout.FirstDataRow) onHeaders(headers);
        Console::Current().Progress().RowDone();
        try {
            onDataRow(row);
        } catch (const std::exception& error) {
            Console::Current().WriteLine(std::string(layout.RowWarning) + error.what());
        }
    });
    // True when the sheet has any used range, even if no data row followed.
    return summary.UsedRange.has_value();
}
