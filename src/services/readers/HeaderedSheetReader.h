#pragma once
// The reading pattern the worksheet readers share, in one streaming pass: the header map comes
// from the header row (the top row of the used range, or the row directly below it), and the data
// rows are the used rows from a given one on (counted among used rows only; empty rows are neither
// read nor counted). Rows after the header row hold only the columns the reader asked for.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "platform/xlsx/read/WorkbookReader.h"
#include "services/readers/HeaderMap.h"

struct HeaderedSheetLayout {
    bool HeaderBelowTopRow = false;  // the header row is the row directly below the top used row
    uint32_t FirstDataRow = 2;       // 1-based position among the used rows
    const char* RowWarning = "";     // printed before the message of an error in one data row
};

class HeaderedSheetReader {
public:
    // Streams the sheet: `onHeaders` receives the header map once, when the header row has been
    // read or passed (not at all when the sheet ends before it), and returns the columns the data
    // rows need; `onDataRow` receives each data row under a guard: an error in it prints the
    // layout's row warning and the error's message, and reading goes on with the next row. Returns
    // false when the sheet has no used cell. Errors of the workbook and of the header row reach the
    // caller.
    static bool Read(const WorkbookReader& workbook, size_t sheet, const HeaderedSheetLayout& layout,
                     const std::function<std::vector<uint32_t>(const HeaderMap&)>& onHeaders,
                     const std::function<void(const SheetRow&)>& onDataRow);

    // The columns that were found among `found`, for `onHeaders` to return.
    static std::vector<uint32_t> FoundColumns(std::initializer_list<std::optional<uint32_t>> found);
};
