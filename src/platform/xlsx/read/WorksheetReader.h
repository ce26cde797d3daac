#pragma once
// Reads one worksheet part in a single streaming pass: each used row is handed to a callback as
// soon as its end tag is read, in ascending row order, and then forgotten, so memory does not grow
// with the number of rows. Cells and rows without "r" attributes follow their predecessors; cells
// that carry a comment count as used; formula cells give their cached value.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/xlsx/CellReference.h"
#include "platform/xlsx/read/ColumnSelection.h"
#include "platform/xlsx/read/SheetRow.h"
#include "platform/xlsx/read/SheetSummary.h"

class XlsxPackage;
class SharedStrings;
class CellStyleFormats;

class WorksheetReader {
public:
    struct WorkbookWriter {
        const XlsxPackage& Package;
        const SharedStrings& Strings;
        const CellStyleFormats& Styles;
        bool Date1904 = false;
    };
    using RowHandler = std::function<void(const SheetRow&)>;

    // Streams the used rows of the sheet `sheetName` stored in `partName` to `onRow` and returns
    // the used range and row count. A row holds the used cells of the columns in `columns` only
    // (it may hold none); `onRow` may change `columns`, which then counts from the next row on.
    // Raises InvalidDataException for a missing, malformed or oversized part, a cell reference
    // beyond XFD1048576, rows out of order, a shared string index beyond the table or more text in
    // the cells handed out than MaxSheetTextBytes. Exceptions from `onRow` stop the pass and reach
    // the caller.
    static SheetSummary Read(const WorkbookWriter& workbook, const std::string& sheetName, const std::string& partName,
                             const ColumnSelection& columns, const RowHandler& onRow);

    // A bound on a worksheet part: room for a statement of a few million rows, and small enough that
    // a zip bomb cannot keep the reader busy for long.
    static constexpr uint64_t MaxPartBytes = 2ull << 30;
    // A bound on the text of the cells one pass hands out (shared strings counted at each use),
    // since a reader may keep all of it: a statement of a million rows hands the payments reader
    // about 30 MB (64 MB in all of its 15 columns), while a small file whose cells all show one long
    // shared string would otherwise make gigabytes.
    static constexpr uint64_t MaxSheetTextBytes = 256ull << 20;
};
