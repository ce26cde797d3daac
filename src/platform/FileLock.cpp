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

}  // namespace

#ifdef _WIN32
FileLock::FileLock(const std::filesystem::path& file) : file_(file) {
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) Fail("Could not open the lock file", file, ErrnoFromWindowsError(GetLastError()));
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
    handle_ = PathCalls::Open(file, O_RDWR | O_CREAT);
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
