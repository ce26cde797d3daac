#pragma once
// Writes a ZIP archive (deflated entries, no ZIP64) to a file, one entry at a time. An entry's
// sizes and CRC are patched into its local header when the entry ends, so entries stream. The bytes
// go out through a Disk, in large pieces.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Disk.h"
#include "platform/xlsx/write/DeflateStream.h"

namespace Xlsx {

class ZipWriter {
public:
    // Writes to `file`, which is empty, through `disk`; its failures raise DiskError.
    ZipWriter(Disk& disk, Disk::File& file);
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Starts an entry named `name` (ASCII, "/" separated).
    void BeginEntry(const std::string& name);
    // Appends uncompressed data to the current entry.
    void Write(std::string_view data);
    // Appends `buffer` and empties it once it has grown large, so that long parts can be built
    // piece by piece in a buffer of bounded size.
    void WriteWhenLarge(std::string& buffer);
    // Appends the first `compressedSize` bytes of `source`, read through the disk: raw deflate
    // output ended by a sync flush, made from `uncompressedSize` bytes with CRC-32 `crc`.
    void WriteDeflated(Disk::File& source, uint64_t compressedSize, uint32_t crc, uint64_t uncompressedSize);
    // Ends the current entry.
    void EndEntry();
    // A whole entry at once.
    void WriteEntry(const std::string& name, std::string_view data);
    // Writes the central directory and what is still buffered.
    void Finish();

private:
    struct Entry {
        std::string Name;
        uint64_t Offset = 0;
        uint32_t Crc = 0;
        uint64_t CompressedSize = 0;
        uint64_t UncompressedSize = 0;
    };

    void Emit(const void* data, size_t size);
    void EmitLittleEndian(uint64_t value, int bytes);
    // Writes out the buffered bytes.
    void Flush();
    // Closes the deflate segment written since the last splice into the current entry.
    void CloseSegment(bool final);

    Disk& disk_;
    Disk::File& file_;
    std::string buffer_;          // bytes from offset flushed_ on, not yet written
    uint64_t flushed_ = 0;
    uint64_t offset_ = 0;
    std::vector<Entry> entries_;
    DeflateStream deflate_;
};

}  // namespace Xlsx
