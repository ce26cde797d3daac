/*
 * Builds worksheet row and cell XML in a string buffer. Once a finished row leaves the buffer at
 * or past DrainThreshold bytes, the buffer goes to a DeflateStream whose output callback appends
 * to an anonymous temporary file. Each row takes BeginRow, its cell calls, then EndRow; Finish
 * follows once. WritePart then rewinds the file and copies the compressed bytes into a ZIP entry,
 * using the stream's sizes and CRC.
 */
#include "platform/xlsx/SheetXmlWriter.h"

#include <charconv>

#include "platform/Error.h"
#include "platform/xlsx/ColumnLetters.h"
#include "platform/xlsx/XmlEscape.h"
#include "platform/xlsx/ZipWriter.h"

namespace Xlsx {
namespace {
constexpr size_t DrainThreshold = 1 << 19;

void AppendNumber(std::string& out, uint32_t value) {
    // Sixteen bytes hold any uint32_t, which has at most ten digits, so to_chars cannot run out of
    // room here.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}
}  // namespace

SheetXmlWriter::SheetXmlWriter()
    : deflate_([this](const char* data, size_t size) {
          if (std::fwrite(data, 1, size, temporary_) != size) writeFailed_ = true;
      }) {
    temporary_ = std::tmpfile();
    if (!temporary_) throw IOException("Could not create a temporary file for worksheet data.");
    // Twice the drain point leaves room for the row that crosses it.
    buffer_.reserve(DrainThreshold * 2);
}

SheetXmlWriter::~SheetXmlWriter() {
    if (temporary_) std::fclose(temporary_);
}

// Columns start at 1, and the cache grows to `column` entries: Letters(3) on an empty cache stores
// ColumnLetters(1), (2) and (3) and returns the last.
const std::string& SheetXmlWriter::Letters(uint32_t column) {
    while (columnLetters_.size() < column) columnLetters_.push_back(ColumnLetters(static_cast<uint32_t>(columnLetters_.size() + 1)));
    return columnLetters_[column - 1];
}

void SheetXmlWriter::BeginRow(uint32_t row, uint32_t style) {
    // Kept because every cell reference in the row repeats the row number.
    rowNumber_.clear();
    AppendNumber(rowNumber_, row);
    buffer_ += "<row r=\"";
    buffer_ += rowNumber_;
    // For example, row 7 with style 3 gives <row r="7" s="3" customFormat="1">.
    if (style != 0) {
        buffer_ += "\" s=\"";
        AppendNumber(buffer_, style);
        buffer_ += "\" customFormat=\"1";
    }
    buffer_ += "\">";
}

void SheetXmlWriter::BeginCell(uint32_t column, uint32_t style) {
    buffer_ += "<c r=\"";
    buffer_ += Letters(column);
    buffer_ += rowNumber_;
    if (style != 0) {
        buffer_ += "\" s=\"";
        AppendNumber(buffer_, style);
    }
    // The start tag is left open so each caller adds its type attribute or closes the element.
    buffer_ += '"';
}

void SheetXmlWriter::TextCell(uint32_t column, uint32_t style, std::string_view text) {
    BeginCell(column, style);
    buffer_ += XmlEscape::NeedsPreserve(text) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>";
    XmlEscape::AppendText(buffer_, text);
    buffer_ += "</t></is></c>";
}

void SheetXmlWriter::NumberCell(uint32_t column, uint32_t style, std::string_view text) {
    BeginCell(column, style);
    buffer_ += "><v>";
    buffer_ += text;
    buffer_ += "</v></c>";
}

void SheetXmlWriter::EmptyCell(uint32_t column, uint32_t style) {
    BeginCell(column, style);
    buffer_ += "/>";
}

void SheetXmlWriter::EndRow() {
    buffer_ += "</row>";
    // Draining only at row ends means each block handed to the compression ends on a complete row.
    if (buffer_.size() >= DrainThreshold) Drain();
}

// The compression runs on the worker pool while the next rows are made.
void SheetXmlWriter::Drain() {
    deflate_.Write(buffer_);
    buffer_.clear();
}

void SheetXmlWriter::Finish() {
    // The last rows must reach the stream, and WriteDeflated expects output ended by a sync flush.
    // writeFailed_ is checked after both calls because either can run the write callback.
    Drain();
    deflate_.SyncFlush();
    if (writeFailed_ || std::fflush(temporary_) != 0) {
        throw IOException("Could not write temporary worksheet data (is the disk full?).");
    }
}

void SheetXmlWriter::WritePart(ZipWriter& zip, const std::string& partName, std::string_view head,
                               std::string_view tail) const {
    zip.BeginEntry(partName);
    zip.Write(head);
    // Writing left the file position at the end of the compressed data.
    std::rewind(temporary_);
    zip.WriteDeflated(temporary_, deflate_.CompressedSize(), deflate_.Crc(), deflate_.UncompressedSize());
    zip.Write(tail);
    zip.EndEntry();
}

}  // namespace Xlsx
