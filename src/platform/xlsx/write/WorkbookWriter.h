#pragma once
// A workbook being written: worksheets in tab order, their pivot caches and pivot tables, saved
// once as an Office Open XML package. Sheet data streams into compressed scratch files in the
// target's folder (on the file system that will hold the workbook, and gone however the program
// ends), so a workbook of a million rows needs little memory; nothing is written at the target
// path before Save, and Save replaces the target atomically.
//
// Usage:
//   Xlsx::WorkbookWriter book("out/book.xlsx");
//   Xlsx::WorksheetWriter& data = book.AddWorksheet("Data");
//   Xlsx::PivotCache& cache = book.AddPivotCache(data);   // before the data rows
//   data.FormatRange(1, 1, 1, 3, Xlsx::CellFormat().WithBold());  // before row 1 is completed
//   data.SetText(1, 1, "SKU"); ... data.SetNumber(2, 3, 12.5); ...
//   Xlsx::PivotTable& pivot = book.AddWorksheet("Pivot").AddPivotTable("PivotTable1", 3, 1, cache);
//   pivot.AddRowField("SKU", {Xlsx::PivotSubtotal::Count, /*Collapsed*/ true, /*SortAscending*/ true});
//   pivot.AddDataField("Price", Xlsx::PivotFunction::Sum);
//   book.Save();
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Disk.h"
#include "platform/xlsx/write/PivotCache.h"
#include "platform/xlsx/write/WorksheetWriter.h"

namespace Xlsx {

class Styles;

class WorkbookWriter {
public:
    // A workbook to be saved as `path` through `disk`, which must outlive it: every byte, of the
    // package and of the sheets' scratch files, goes through `disk`.
    WorkbookWriter(std::filesystem::path path, Disk& disk);
    // Through the operating system's file system, for tools and tests.
    explicit WorkbookWriter(std::filesystem::path path);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Adds a worksheet at the end of the tab order, creating the target's folder when missing.
    // Raises ArgumentException for a name that is empty, longer than 31 characters, holds one of
    // : \ / ? * [ ], begins or ends with an apostrophe, or equals (case-blind) the name of another
    // sheet, and IOException when the sheet's scratch file cannot be made.
    WorksheetWriter& AddWorksheet(const std::string& name);
    // A pivot cache over `source` (its used range from A1, field names in row 1). Must be added
    // before any row of `source` is completed (InvalidOperationException otherwise).
    PivotCache& AddPivotCache(WorksheetWriter& source);
    // The time (UTC) the document properties give as the workbook's creation and last change;
    // without it they give none.
    void SetCreated(const DateTime& utc) { created_ = utc; }

    // Completes every sheet added so far, as saving does: their cells take their style numbers now,
    // ahead of the formats that sheets added later bring, and later writes to them raise
    // InvalidOperationException.
    void FinishSheets();

    // Writes the package to the path: writes a temporary file beside the target and renames it
    // into place, so on failure no file is left behind and a file already there is untouched.
    // Completes every sheet: later writes to the workbook raise InvalidOperationException. Raises
    // IOException when the file cannot be written and ArgumentException when a pivot table names a
    // field its source does not have. `beforeReplace` runs just before the new file replaces the
    // old one, and may raise to keep the old one.
    void Save(const std::function<void()>& beforeReplace = {});
    // Save as a new file that replaces none: at the path, or under the first free numbered name
    // beside it when that is taken (WriteNewFile). Returns the path written.
    std::filesystem::path SaveAsNew();

private:
    // Completes the sheets and checks the pivot tables: what every save does before writing.
    void PrepareSave();
    void WriteTo(Disk::File& file);

    std::filesystem::path path_;
    std::unique_ptr<Disk> ownDisk_;  // the operating system's, when none was given
    Disk& disk_;
    std::unique_ptr<Styles> styles_;
    std::vector<std::unique_ptr<WorksheetWriter>> sheets_;
    std::vector<std::unique_ptr<PivotCache>> caches_;
    std::optional<DateTime> created_;
};

}  // namespace Xlsx
