/*
 * Builds a ZIP archive of deflated entries in one forward pass: header bytes and the
 * DeflateStream's compressed output both go through Emit into an in-memory buffer, and Flush hands
 * that buffer to the Disk once it reaches 1 MiB. offset_ counts every byte emitted and flushed_
 * the bytes already written, so offset_ always equals flushed_ plus the buffer's size. Each entry
 * takes BeginEntry, then any mix of Write, WriteWhenLarge and WriteDeflated, then EndEntry, and
 * Finish runs once at the end. Each Entry keeps what the central directory written by Finish
 * needs.
 */
#include "platform/xlsx/write/ZipWriter.h"

#include <zlib.h>

#include <limits>
#include <string>

#include "platform/Error.h"

namespace Xlsx {
namespace {
constexpr uint32_t LocalHeaderSignature = 0x04034b50;
constexpr uint32_t CentralHeaderSignature = 0x02014b50;
constexpr uint32_t EndOfCentralDirectorySignature = 0x06054b50;
constexpr uint16_t VersionNeeded = 20;
constexpr uint16_t MethodDeflate = 8;
// 1 January 1980, 00:00, in MS-DOS form: a fixed stamp keeps the files reproducible.
constexpr uint16_t DosTime = 0;
constexpr uint16_t DosDate = (0 << 9) | (1 << 5) | 1;
// Flush threshold for the output buffer, and also the chunk size used when copying spliced deflate
// data.
constexpr size_t FileBufferSize = 1 << 20;
// WriteWhenLarge passes a caller's buffer on only once it holds at least 64 KiB.
constexpr size_t PartBufferSize = 1 << 16;
constexpr uint64_t Max32 = std::numeric_limits<uint32_t>::max();
}  // namespace

ZipWriter::ZipWriter(Disk& disk, Disk::File& file)
    : disk_(disk), file_(file), deflate_([this](const char* data, size_t size) { Emit(data, size); }) {
    // Reserving the flush size up front keeps most appends from reallocating before the first
    // Flush.
    buffer_.reserve(FileBufferSize);
}

void ZipWriter::Emit(const void* data, size_t size) {
    buffer_.append(static_cast<const char*>(data), size);
    offset_ += size;
    // A single append is never split, so the buffer can end up above 1 MiB; Flush then writes all
    // of it.
    if (buffer_.size() >= FileBufferSize) Flush();
}

void ZipWriter::Flush() {
    disk_.Write(file_, buffer_);
    flushed_ += buffer_.size();
    buffer_.clear();
}

void ZipWriter::EmitLittleEndian(uint64_t value, int bytes) {
    unsigned char buffer[8];
    // Byte i holds bits 8i to 8i+7, so 0x1234 with bytes 2 comes out as 0x34 then 0x12; bytes must
    // not exceed 8.
    for (int i = 0; i < bytes; ++i) buffer[i] = static_cast<unsigned char>(value >> (8 * i));
    Emit(buffer, static_cast<size_t>(bytes));
}

void ZipWriter::BeginEntry(const std::string& name) {
    Entry entry;
    entry.Name = name;
    // Offset is where this local header starts; EndEntry patches bytes 14 past it, and Finish
    // writes it into the central directory.
    entry.Offset = offset_;
    // The CRC of no bytes seeds the crc32_combine calls in CloseSegment and WriteDeflated.
    entry.Crc = static_cast<uint32_t>(crc32(0, nullptr, 0));
    entries_.push_back(entry);
    EmitLittleEndian(LocalHeaderSignature, 4);
    EmitLittleEndian(VersionNeeded, 2);
    EmitLittleEndian(0, 2);  // flags
    EmitLittleEndian(MethodDeflate, 2);
    EmitLittleEndian(DosTime, 2);
    EmitLittleEndian(DosDate, 2);
    // These 12 zero bytes sit at offset 14 of the header: four for the CRC, then four each for the
    // compressed and the uncompressed size.
    EmitLittleEndian(0, 4);  // CRC and sizes, patched by EndEntry
    EmitLittleEndian(0, 8);
    EmitLittleEndian(name.size(), 2);
    EmitLittleEndian(0, 2);  // extra field length
    Emit(name.data(), name.size());
    deflate_.Reset();
}

void ZipWriter::Write(std::string_view data) { deflate_.Write(data); }

void ZipWriter::WriteWhenLarge(std::string& buffer) {
    // Smaller buffers are left for the caller to grow, and whatever remains must still go through
    // Write before EndEntry.
    if (buffer.size() < PartBufferSize) return;
    Write(buffer);
    buffer.clear();
}

void ZipWriter::CloseSegment(bool final) {
    Entry& entry = entries_.back();
    // Finish ends the deflate stream for the entry, while SyncFlush leaves it on a byte boundary
    // so that raw deflate bytes can follow.
    if (final) deflate_.Finish();
    else deflate_.SyncFlush();
    // crc32_combine joins the entry's CRC so far with the segment's CRC over the segment's
    // uncompressed length, giving the CRC of all bytes as if computed in one run.
    entry.Crc = static_cast<uint32_t>(
        crc32_combine(entry.Crc, deflate_.Crc(), static_cast<z_off_t>(deflate_.UncompressedSize())));
    entry.CompressedSize += deflate_.CompressedSize();
    entry.UncompressedSize += deflate_.UncompressedSize();
    // Reset zeroes the segment counts read above, so a later segment does not count these bytes
    // again.
    deflate_.Reset();
}

void ZipWriter::WriteDeflated(Disk::File& source, uint64_t compressedSize, uint32_t crc, uint64_t uncompressedSize) {
    // The pending segment is sync-flushed first, so the copied bytes follow a byte-aligned stream.
    CloseSegment(false);
    std::string buffer(FileBufferSize, '\0');
    for (uint64_t done = 0; done < compressedSize;) {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(compressedSize - done, buffer.size()));
        // Copies at most 1 MiB at a time from byte 0 of source; a compressedSize of 0 copies
        // nothing and leaves the CRC unchanged.
        disk_.ReadAt(source, done, std::span<char>(buffer.data(), chunk));
        Emit(buffer.data(), chunk);
        done += chunk;
    }
    Entry& entry = entries_.back();
    entry.Crc = static_cast<uint32_t>(crc32_combine(entry.Crc, crc, static_cast<z_off_t>(uncompressedSize)));
    entry.CompressedSize += compressedSize;
    entry.UncompressedSize += uncompressedSize;
}

void ZipWriter::EndEntry() {
    CloseSegment(true);
    const Entry& entry = entries_.back();
    // The local header, the central directory and the end record hold only 32-bit sizes and
    // offsets; checking offset_ here also bounds the next entry's Offset, which is taken from it.
    if (entry.CompressedSize > Max32 || entry.UncompressedSize > Max32 || offset_ > Max32) {
        throw IOException("The workbook would exceed 4 GB, more than the file format allows.");
    }
    char sizes[12];
    const uint64_t fields[3] = {entry.Crc, entry.CompressedSize, entry.UncompressedSize};
    // Byte i is byte i % 4 of field i / 4, little-endian: the CRC, then the compressed size, then
    // the uncompressed size.
    for (int i = 0; i < 12; ++i) sizes[i] = static_cast<char>(fields[i / 4] >> (8 * (i % 4)));
    // Patched where the bytes are: still in the buffer, or already in the file.
    const uint64_t at = entry.Offset + 14;
    // buffer_ starts at file offset flushed_, so the patch goes at index at - flushed_, and all 12
    // bytes lie inside the buffer because they were emitted before offset_.
    if (at >= flushed_) {
        buffer_.replace(static_cast<size_t>(at - flushed_), sizeof sizes, sizes, sizeof sizes);
    } else {
        // Flushing first puts any of the 12 bytes that were still buffered into the file before
        // WriteAt overwrites them, so no later Flush writes the zeros back over the patch.
        Flush();
        disk_.WriteAt(file_, at, std::string_view(sizes, sizeof sizes));
    }
}

void ZipWriter::WriteEntry(const std::string& name, std::string_view data) {
    BeginEntry(name);
    Write(data);
    EndEntry();
}

void ZipWriter::Finish() {
    // The central directory starts where the last entry ended.
    const uint64_t directoryOffset = offset_;
    for (const Entry& entry : entries_) {
        EmitLittleEndian(CentralHeaderSignature, 4);
        EmitLittleEndian(VersionNeeded, 2);  // made by
        EmitLittleEndian(VersionNeeded, 2);
        EmitLittleEndian(0, 2);
        EmitLittleEndian(MethodDeflate, 2);
        EmitLittleEndian(DosTime, 2);
        EmitLittleEndian(DosDate, 2);
        EmitLittleEndian(entry.Crc, 4);
        EmitLittleEndian(entry.CompressedSize, 4);
        EmitLittleEndian(entry.UncompressedSize, 4);
        EmitLittleEndian(entry.Name.size(), 2);
        EmitLittleEndian(0, 2);   // extra field
        EmitLittleEndian(0, 2);   // comment
        EmitLittleEndian(0, 2);   // disk number
        EmitLittleEndian(0, 2);   // internal attributes
        EmitLittleEndian(0, 4);   // external attributes
        // The local header's position, taken at BeginEntry.
        EmitLittleEndian(entry.Offset, 4);
        Emit(entry.Name.data(), entry.Name.size());
    }
    const uint64_t directorySize = offset_ - directoryOffset;
    // Checked after the directory, since both its size and its offset go into four-byte fields
    // below.
    if (offset_ > Max32) throw IOException("The workbook would exceed 4 GB, more than the file format allows.");
    EmitLittleEndian(EndOfCentralDirectorySignature, 4);
    // The two two-byte disk numbers, both zero, written as one four-byte zero.
    EmitLittleEndian(0, 4);  // disk numbers
    // The entry count on this disk and the total count, equal for a single-disk archive.
    EmitLittleEndian(entries_.size(), 2);
    EmitLittleEndian(entries_.size(), 2);
    EmitLittleEndian(directorySize, 4);
    EmitLittleEndian(directoryOffset, 4);
    EmitLittleEndian(0, 2);  // comment length
    // Writes whatever the buffer still holds; nothing more is written after this.
    Flush();
}

}  // namespace Xlsx
