#pragma once
// The <sheetData> rows of one worksheet, turned into XML cell by cell and compressed into a
// scratch file beside the workbook's target as they come, so a sheet of any size costs a few
// buffers of memory. At save time the compressed rows are copied into the package between the
// sheet's head (which holds the column widths, known only at the end) and its tail.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Disk.h"
#include "platform/xlsx/write/DeflateStream.h"
#include "platform/xlsx/write/SheetRowXml.h"

namespace Xlsx {

class ZipWriter;

class SheetXmlWriter {
public:
    // Keeps the compressed rows in a scratch file of `disk` beside `target`, the workbook's path.
    // Raises DiskError when it cannot be made.
    SheetXmlWriter(Disk& disk, const std::filesystem::path& target);
    SheetXmlWriter(const SheetXmlWriter&) = delete;
    SheetXmlWriter& operator=(const SheetXmlWriter&) = delete;

    // Where a row and its cells are written; end each row with EndRow.
    SheetRowXml& Rows() { return rows_; }
    void EndRow();
    // Appends rows made elsewhere (complete <row> elements, after those written so far).
    void AppendRows(std::string_view xml);
    // No more rows. Like every call that adds rows, raises DiskError when the scratch file cannot
    // be written.
    void Finish();

    // Writes the entry `partName`: `head`, the rows, then `tail`. Requires Finish.
    void WritePart(ZipWriter& zip, const std::string& partName, std::string_view head, std::string_view tail);

private:
    // Hands the rows made so far to the compression.
    void Drain();
    Disk& disk_;
    Disk::File scratch_;
    DeflateStream deflate_;  // after scratch_, which it writes to until it is gone
    std::string buffer_;
    SheetRowXml rows_{buffer_};
};

}  // namespace Xlsx
