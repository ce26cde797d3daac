#include "platform/xlsx/write/SheetXmlWriter.h"

#include "platform/Error.h"
#include "platform/xlsx/write/ZipWriter.h"

namespace Xlsx {
namespace {
constexpr size_t DrainThreshold = 1 << 19;
}  // namespace

SheetXmlWriter::SheetXmlWriter()
    : deflate_([this](const char* data, size_t size) {
          if (std::fwrite(data, 1, size, temporary_) != size) writeFailed_ = true;
      }) {
    temporary_ = std::tmpfile();
    if (!temporary_) throw IOException("Could not create a temporary file for worksheet data.");
    buffer_.reserve(DrainThreshold * 2);
}

SheetXmlWriter::~SheetXmlWriter() {
    if (temporary_) std::fclose(temporary_);
}

void SheetXmlWriter::EndRow() {
    rows_.EndRow();
    if (buffer_.size() >= DrainThreshold) Drain();
}

void SheetXmlWriter::AppendRows(std::string_view xml) {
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
    if (writeFailed_ || std::fflush(temporary_) != 0) {
        throw IOException("Could not write temporary worksheet data (is the disk full?).");
    }
}

void SheetXmlWriter::WritePart(ZipWriter& zip, const std::string& partName, std::string_view head,
                               std::string_view tail) const {
    zip.BeginEntry(partName);
    zip.Write(head);
    std::rewind(temporary_);
    zip.WriteDeflated(temporary_, deflate_.CompressedSize(), deflate_.Crc(), deflate_.UncompressedSize());
    zip.Write(tail);
    zip.EndEntry();
}

}  // namespace Xlsx
