#pragma once
// The file system as the program uses it: the base directory, folder listings in a repeatable
// order, and files written atomically (temporary file in the same folder, then rename).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"

namespace FileSystem {

// The folder that holds the executable.
std::filesystem::path BaseDirectory();

struct FileEntry {
    std::filesystem::path Path;
    std::string Name;             // file name with extension
    uint64_t Size = 0;            // bytes
    DateTime LastWriteTimeUtc;
};

// Regular files directly in `folder` whose names end in `extension` (".csv"; letters a-z compared
// case-blind), sorted by name in ordinal (code point) order. Raises IOException when the folder
// cannot be read.
std::vector<FileEntry> ListFiles(const std::filesystem::path& folder, std::string_view extension);

// Creates the folder and any missing parent; true when it did not exist before.
// Raises IOException on failure.
bool CreateDirectories(const std::filesystem::path& folder);

// Writes a file atomically: `write` fills a temporary file beside `target` (given its path), which
// then replaces `target` by rename. On any error the temporary file is removed, `target` is left
// as it was, and the error propagates.
void WriteAtomically(const std::filesystem::path& target,
                     const std::function<void(const std::filesystem::path& temporaryPath)>& write);

// Appends UTF-8 text to a file, creating it when missing. Raises IOException on failure.
void AppendText(const std::filesystem::path& file, std::string_view text);

}  // namespace FileSystem
