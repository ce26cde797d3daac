#pragma once
// A workbook (.xlsx, transitional or strict Office Open XML) opened for reading: its sheets in
// workbook order, found also by name, and a streaming pass over the used rows of one sheet.
// The shared strings and the number formats of the cell styles are read when it opens.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xlsx/read/CellStyleFormats.h"
#include "platform/xlsx/read/SharedStrings.h"
#include "platform/xlsx/read/WorksheetReader.h"
#include "platform/xlsx/read/XlsxPackage.h"

class WorkbookReader {
public:
    struct Sheet {
        std::string Name;
        std::string State;         // "visible", "hidden" or "veryHidden"
        bool IsWorksheet = false;  // false for chart sheets, dialog and macro sheets
        std::string PartName;
    };

    // Opens the workbook. Raises IOException when the file cannot be read and InvalidDataException
    // naming the file when it is not a workbook or is damaged: also when a sheet cannot be found
    // (the workbook part's relationships are missing, a sheet's relationship or part is absent),
    // since a reader would otherwise take another sheet or none for it.
    explicit WorkbookReader(const std::filesystem::path& path);

    const std::vector<Sheet>& Sheets() const { return sheets_; }
    // Whether serial dates count from 1904-01-01.
    bool Date1904() const { return date1904_; }
    // The first worksheet in workbook order.
    std::optional<size_t> FirstWorksheet() const;
    // The worksheet with this name, letters a-z compared case-blind.
    std::optional<size_t> FindWorksheet(std::string_view name) const;

    // Streams the used rows of a sheet to `onRow` (see WorksheetReader), with the cells of every column
    // or of the columns selected; a sheet that is not a worksheet has none.
    SheetSummary ReadUsedRows(size_t sheet, const WorksheetReader::RowHandler& onRow) const;
    SheetSummary ReadUsedRows(size_t sheet, const ColumnSelection& columns, const WorksheetReader::RowHandler& onRow) const;

    // Bound on the workbook part.
    static constexpr uint64_t MaxWorkbookPartBytes = 64ull << 20;

private:
    XlsxPackage package_;
    bool date1904_ = false;
    std::vector<Sheet> sheets_;
    SharedStrings strings_;
    CellStyleFormats styles_;
};
