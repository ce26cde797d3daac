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
#include "platform/xlsx/SheetRow.h"
#include "platform/xlsx/SheetSummary.h"

class XlsxPackage;
class SharedStrings;
class StylesNumberFormats;

class SheetReader {
public:
    struct Workbook {
        const XlsxPackage& Package;
        const SharedStrings& Strings;
        const StylesNumberFormats& Styles;
        bool Date1904 = false;
    };
    using RowHandler = std::function<void(const SheetRow&)>;

    // Streams the used rows of the sheet `sheetName` stored in `partName` to `onRow` and returns
    // the used range and row count. Raises InvalidDataException for a missing, malformed or
    // oversized part, a cell reference beyond XFD1048576, rows out of order or a shared string
    // index beyond the table. Exceptions from `onRow` stop the pass and reach the caller.
    static SheetSummary Read(const Workbook& workbook, const std::string& sheetName, const std::string& partName,
                             const RowHandler& onRow);

    // A bound on a worksheet part: room for a statement of a few million rows, and small enough that
    // a zip bomb cannot keep the reader busy for long.
    static constexpr uint64_t MaxPartBytes = 2ull << 30;
};
