#pragma once
// The system's file calls on a std::filesystem::path, for the platform layer's own use: the path
// goes in the system's own encoding (UTF-16 on Windows, so any file name works), on Windows as a
// name no length limit stops (SystemPath), and files are opened in binary mode and not inherited
// by child processes.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <io.h>

#include "platform/WindowsApi.h"
#else
#include <unistd.h>
#endif

namespace PathCalls {

// The name that the system's file calls are given for `path`. On Windows the absolute,
// normalised name with the "\\?\" prefix ("\\?\UNC\server\share\..." for a share), which the
// file calls take up to 32,767 characters whatever the system's long-path setting, where a plain
// name stops at 260 (MAX_PATH); "." and "..", "/" and the trailing dots and spaces of a name are
// resolved first as the system resolves them in a plain name, as the prefix turns that off.
// Device names (CON, "\\.\...") and names that have the prefix stay as they are. Elsewhere the
// path itself.
#ifdef _WIN32
std::filesystem::path SystemPath(const std::filesystem::path& path);
#else
inline const std::filesystem::path& SystemPath(const std::filesystem::path& path) { return path; }
#endif

// What a status call tells of a file.
struct FileStatus {
    bool IsRegularFile = false;
    bool IsDirectory = false;
    uint64_t Size = 0;
    int64_t ModifiedNanoseconds = 0;  // since 1970-01-01 UTC
};

// These return 0, or -1 with errno set (the closest errno value to a Windows error).
int Open(const std::filesystem::path& path, int flags);
// The status of the file that `path` names, links followed.
int Stat(const std::filesystem::path& path, FileStatus* status);
// The same without following a link: a symbolic link (on Windows any reparse point) is neither
// a regular file nor a folder.
int LinkStat(const std::filesystem::path& path, FileStatus* status);
int Unlink(const std::filesystem::path& path);
// Creates one folder (its parent must exist).
int MakeDirectory(const std::filesystem::path& path);

#ifdef _WIN32
// A handle to the file or folder that `path` names, open for reading its attributes only and
// shared with every other opener (Stat, and identities for Disk); links followed or not.
// INVALID_HANDLE_VALUE with the Windows error as the last error when it cannot be opened.
HANDLE OpenAttributes(const std::filesystem::path& path, bool followLinks);
#endif

// The names of the entries directly in `folder`, "." and ".." left out, in the system's order.
// Sets `error` when the folder cannot be read.
std::vector<std::filesystem::path> EntryNames(const std::filesystem::path& folder, std::error_code& error);

}  // namespace PathCalls
