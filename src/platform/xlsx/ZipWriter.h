#pragma once
// Writes a ZIP archive (deflated entries, no ZIP64) to a file, one entry at a time. An entry's
// sizes and CRC are patched into its local header when the entry ends, so entries stream.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xlsx/DeflateStream.h"

namespace Xlsx {

class ZipWriter {
public:
    // Creates (or truncates) `file`. Raises IOException.
    explicit ZipWriter(const std::filesystem::path& file);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Starts an entry named `name` (ASCII, "/" separated).
    void BeginEntry(const std::string& name);
    // Appends uncompressed data to the current entry.
    void Write(std::string_view data);
    // Appends `buffer` and empties it once it has grown large, so that long parts can be built
    // piece by piece in a buffer of bounded size.
    void WriteWhenLarge(std::string& buffer);
    // Appends `compressedSize` bytes read from `source` (at its current position): raw deflate
    // output ended by a sync flush, made from `uncompressedSize` bytes with CRC-32 `crc`.
    void WriteDeflated(std::FILE* source, uint64_t compressedSize, uint32_t crc, uint64_t uncompressedSize);
    // Ends the current entry.
    void EndEntry();
    // A whole entry at once.
    void WriteEntry(const std::string& name, std::string_view data);
    // Writes the central directory and closes the file. Raises IOException when anything failed.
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
    // Closes the deflate segment written since the last splice into the current entry.
    void CloseSegment(bool final);
    void Check() const;

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    uint64_t offset_ = 0;
    bool failed_ = false;
    std::vector<Entry> entries_;
    DeflateStream deflate_;
};

}  // namespace Xlsx
