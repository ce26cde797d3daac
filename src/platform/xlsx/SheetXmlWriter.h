#pragma once
// The <sheetData> rows of one worksheet, turned into XML cell by cell and compressed into an
// anonymous temporary file as they come, so a sheet of any size costs a few buffers of memory.
// At save time the compressed rows are copied into the package between the sheet's head (which
// holds the column widths, known only at the end) and its tail.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xlsx/DeflateStream.h"

namespace Xlsx {

class ZipWriter;

class SheetXmlWriter {
public:
    // Raises IOException when no temporary file can be made.
    SheetXmlWriter();
    ~SheetXmlWriter();
    SheetXmlWriter(const SheetXmlWriter&) = delete;
    SheetXmlWriter& operator=(const SheetXmlWriter&) = delete;

    // Starts row `row`; `style` 0 means no row style.
    void BeginRow(uint32_t row, uint32_t style);
    void TextCell(uint32_t column, uint32_t style, std::string_view text);
    // `text` is the number's shortest round-trip form.
    void NumberCell(uint32_t column, uint32_t style, std::string_view text);
    void EmptyCell(uint32_t column, uint32_t style);
    void EndRow();
    // No more rows; raises IOException when the temporary file could not be written.
    void Finish();

    // Writes the entry `partName`: `head`, the rows, then `tail`. Requires Finish.
    void WritePart(ZipWriter& zip, const std::string& partName, std::string_view head, std::string_view tail) const;

private:
    void BeginCell(uint32_t column, uint32_t style);
    // Hands the rows made so far to the compression.
    void Drain();
    const std::string& Letters(uint32_t column);

    std::FILE* temporary_ = nullptr;
    bool writeFailed_ = false;
    DeflateStream deflate_;
    std::string buffer_;
    std::string rowNumber_;
    std::vector<std::string> columnLetters_;
};

}  // namespace Xlsx
