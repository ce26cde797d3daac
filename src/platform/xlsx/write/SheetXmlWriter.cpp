/*
 * Rows are built in buffer_ through rows_. Once buffer_ reaches DrainThreshold at a row end, it is
 * handed to the deflate stream, whose compressed bytes land in the scratch file. Finish flushes
 * the stream so that WritePart can copy the bytes along with their sizes and CRC.
 */
#include "platform/xlsx/write/SheetXmlWriter.h"

#include "platform/xlsx/write/ZipWriter.h"

namespace Xlsx {
namespace {
// 512 KiB. The buffer reserves twice this, so a row that crosses the threshold rarely reallocates.
constexpr size_t DrainThreshold = 1 << 19;
}  // namespace

SheetXmlWriter::SheetXmlWriter(Disk& disk, const std::filesystem::path& target)
    : disk_(disk),
      scratch_(disk.CreateScratchBeside(target)),
      deflate_([this](const char* data, size_t size) { disk_.Write(scratch_, std::string_view(data, size)); }) {
    buffer_.reserve(DrainThreshold * 2);
}

void SheetXmlWriter::EndRow() {
    rows_.EndRow();
    if (buffer_.size() >= DrainThreshold) Drain();
}

void SheetXmlWriter::AppendRows(std::string_view xml) {
    // Buffered rows go first, so the appended rows follow them in order.
    if (!buffer_.empty()) Drain();
    deflate_.Write(xml);
}

// The compression runs on the worker pool while the next rows are made.
void SheetXmlWriter::Drain() {
    deflate_.Write(buffer_);
    buffer_.clear();
}

void SheetXmlWriter::Finish() {
    Drain();
    deflate_.SyncFlush();
}

void SheetXmlWriter::WritePart(ZipWriter& zip, const std::string& partName, std::string_view head,
                               std::string_view tail) {
    zip.BeginEntry(partName);
    zip.Write(head);
    zip.WriteDeflated(scratch_, deflate_.CompressedSize(), deflate_.Crc(), deflate_.UncompressedSize());
    zip.Write(tail);
    zip.EndEntry();
}

}  // namespace Xlsx
