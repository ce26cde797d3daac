#pragma once
// The file system as the program uses it: the base directory, folder listings in a repeatable
// order, and the error log's appends. Files are replaced through Disk (platform/Disk.h).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"

namespace FileSystem {

// The path that a UTF-8 text names. File names travel through the services as UTF-8 text; a plain
// std::string would be read in the ANSI code page on Windows.
std::filesystem::path PathFromUtf8(std::string_view text);

// The running executable's own path.
std::filesystem::path ProgramPath();
// The folder that holds the executable (or the one set by SetBaseDirectory).
std::filesystem::path BaseDirectory();
// Points BaseDirectory at another folder, for tests and tools; an empty path goes back to the
// executable's folder.
void SetBaseDirectory(const std::filesystem::path& folder);

// Whether a file name is hidden: it begins with ".". Such are the AppleDouble twins ("._<name>",
// a few hundred bytes of the Mac's own data) that a Mac leaves beside each file it copies or
// zips, also on Windows folders, where a leading dot hides nothing.
bool IsHiddenName(std::string_view fileName);

struct FileEntry {
    std::filesystem::path Path;
    std::string Name;             // file name with extension
    uint64_t Size = 0;            // bytes
    DateTime LastWriteTimeUtc;
};

// Regular files directly in `folder` whose names end in `extension` (".csv"; letters a-z compared
// case-blind), sorted by name in ordinal (code point) order. Excel's owner files ("~$<name>"), hidden
// files (".<name>", also on Windows) and the program's own temporary files are left out. Raises IOException when the folder cannot be read.
std::vector<FileEntry> ListFiles(const std::filesystem::path& folder, std::string_view extension);

// The longest name of one folder entry the file systems the program runs on accept: 255 bytes of
// UTF-8 on Linux, 255 UTF-16 units on Windows.
constexpr size_t MaxNameLength = 255;

// `head` + `tail` (both UTF-8), with as much of the end of `head` cut off as the whole needs to be
// at most MaxNameLength long, never inside a character. For names made from a user's name.
std::string FitName(std::string_view head, std::string_view tail);

// Creates the folder and any missing parent; true when it did not exist before.
// Raises IOException on failure.
bool CreateDirectories(const std::filesystem::path& folder);

// The bytes an unprivileged user may still write on the file system that holds `folder`. Raises
// IOException when it cannot be found.
uint64_t FreeSpace(const std::filesystem::path& folder);

// Whether a folder exists at `folder`.
bool DirectoryExists(const std::filesystem::path& folder);

// The size in bytes of the file at `file`; no value when nothing of that name exists. Raises
// IOException when it cannot be examined or is not a file.
std::optional<uint64_t> FileSize(const std::filesystem::path& file);

// Deletes the file. Raises IOException on failure.
void DeleteFile(const std::filesystem::path& file);

// Appends UTF-8 text to a file, creating it when missing. Raises IOException on failure.
void AppendText(const std::filesystem::path& file, std::string_view text);

}  // namespace FileSystem
