#include "platform/FileLock.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/Error.h"
#include "platform/PathCalls.h"
#include "platform/WindowsApi.h"

#ifndef _WIN32
#include <sys/file.h>
#endif

namespace {

[[noreturn]] void Fail(const std::string& action, const std::filesystem::path& file, int error) {
    throw IOException(action + " '" + file.string() + "': " + std::strerror(error));
}

// A link where the lock file belongs would make the program create or lock a file elsewhere.
[[noreturn]] void RefuseLink(const std::filesystem::path& file) {
    throw IOException("Could not open the lock file '" + file.string() +
                      "': it is a symbolic link, which is not followed; delete it and try again");
}

}  // namespace

#ifdef _WIN32
FileLock::FileLock(const std::filesystem::path& file) : file_(file) {
    // A reparse point (symbolic link, junction) is opened as itself, never followed.
    const auto open = [&file](DWORD access, DWORD disposition) {
        return CreateFileW(PathCalls::SystemPath(file).c_str(), access,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                           FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    };
    HANDLE handle = open(GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    // Another user's lock file, or a read-only one: LockFileEx needs only read access.
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
        handle = open(GENERIC_READ, OPEN_EXISTING);
        // None there, and none may be made.
        if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) SetLastError(ERROR_ACCESS_DENIED);
    }
    if (handle == INVALID_HANDLE_VALUE) Fail("Could not open the lock file", file, ErrnoFromWindowsError(GetLastError()));
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info);
    const DWORD error = GetLastError();
    if (!known || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        CloseHandle(handle);
        if (!known) Fail("Could not open the lock file", file, ErrnoFromWindowsError(error));
        RefuseLink(file);
    }
    handle_ = reinterpret_cast<intptr_t>(handle);
}

FileLock::~FileLock() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

FileLock::Attempt FileLock::TryLock() {
    OVERLAPPED start{};
    if (LockFileEx(reinterpret_cast<HANDLE>(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &start)) {
        return Attempt::Locked;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return Attempt::Busy;
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) return Attempt::Unsupported;
    Fail("Could not lock the file", file_, ErrnoFromWindowsError(error));
}
#else
FileLock::FileLock(const std::filesystem::path& file) : file_(file) {
    handle_ = PathCalls::Open(file, O_RDWR | O_CREAT | O_NOFOLLOW);
    // Another user's lock file in a shared folder: flock needs only a descriptor open for reading.
    if (handle_ < 0 && (errno == EACCES || errno == EROFS)) {
        const int refused = errno;
        handle_ = PathCalls::Open(file, O_RDONLY | O_NOFOLLOW);
        if (handle_ < 0 && errno == ENOENT) errno = refused;  // none there, and none may be made
    }
    if (handle_ < 0 && errno == ELOOP) RefuseLink(file);
    if (handle_ < 0) Fail("Could not open the lock file", file, errno);
}

FileLock::~FileLock() { ::close(static_cast<int>(handle_)); }

FileLock::Attempt FileLock::TryLock() {
    for (;;) {
        if (::flock(static_cast<int>(handle_), LOCK_EX | LOCK_NB) == 0) return Attempt::Locked;
        if (errno == EWOULDBLOCK) return Attempt::Busy;
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) return Attempt::Unsupported;
        if (errno != EINTR) Fail("Could not lock the file", file_, errno);
    }
}
#endif
