#pragma once
// The C library's file calls on a std::filesystem::path, for the platform layer's own use: the
// path goes in the system's own encoding (UTF-16 on Windows, so any file name works), and files
// are opened in binary mode and not inherited by child processes.
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace PathCalls {

#ifdef _WIN32
using FileStatus = struct _stat64;

inline int Open(const std::filesystem::path& path, int flags) {
    return ::_wopen(path.c_str(), flags | O_BINARY | O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
inline int Stat(const std::filesystem::path& path, FileStatus* status) { return ::_wstat64(path.c_str(), status); }
// A symbolic link counts as no regular file, whatever it points to.
inline int LinkStat(const std::filesystem::path& path, FileStatus* status) {
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
        *status = FileStatus{};
        return 0;
    }
    return Stat(path, status);
}
inline int Unlink(const std::filesystem::path& path) { return ::_wunlink(path.c_str()); }
#else
using FileStatus = struct stat;

inline int Open(const std::filesystem::path& path, int flags) { return ::open(path.c_str(), flags | O_CLOEXEC, 0666); }
inline int Stat(const std::filesystem::path& path, FileStatus* status) { return ::stat(path.c_str(), status); }
inline int LinkStat(const std::filesystem::path& path, FileStatus* status) { return ::lstat(path.c_str(), status); }
inline int Unlink(const std::filesystem::path& path) { return ::unlink(path.c_str()); }
#endif

}  // namespace PathCalls
