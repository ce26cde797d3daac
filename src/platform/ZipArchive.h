#pragma once
// Reading ZIP archives (stored and deflate entries) over libzip: payment archives and xlsx packages.
// Damaged archives raise InvalidDataException with a message naming the problem; nothing here
// crashes or allocates without bound on a hostile archive.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Disk;

class ZipArchive {
public:
    struct Entry {
        std::string Name;              // full name as stored, folders separated by "/"
        uint64_t UncompressedSize = 0;
        uint64_t CompressedSize = 0;   // bytes it takes in the archive
    };

    // Opens the archive for reading; raises InvalidDataException (not a ZIP, damaged) or IOException.
    explicit ZipArchive(const std::filesystem::path& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Entries in archive order.
    const std::vector<Entry>& Entries() const;
    // Index of the entry with this name, or no value.
    std::optional<size_t> Find(const std::string& name) const;

    // A sequential reader of one entry's content, verifying its CRC at the end.
    class EntryReader {
    public:
        virtual ~EntryReader() = default;
        // Reads up to `size` bytes; 0 at the end. Raises InvalidDataException on damage.
        virtual size_t Read(char* buffer, size_t size) = 0;
    };
    std::unique_ptr<EntryReader> Open(size_t index) const;

    // Writes the entry's content to `target` atomically through `disk` (temporary file in the same
    // folder, then rename over any existing file).
    void ExtractTo(size_t index, const std::filesystem::path& target, Disk& disk) const;
    // ExtractTo through the operating system's file system.
    void ExtractTo(size_t index, const std::filesystem::path& target) const;

    struct Impl;
private:
    std::unique_ptr<Impl> impl_;
};
