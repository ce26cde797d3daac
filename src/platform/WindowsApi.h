#pragma once
// The Windows API as the platform layer's Windows code includes it: without the min/max macros,
// and without the DeleteFile macro that would rename the platform's own DeleteFile operations.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#undef DeleteFile

#include <cerrno>

// Whether a Windows error is one that another program's brief hold on a file gives (an antivirus
// scanner, the search indexer or a sync client opening a file just written), worth trying again:
// ERROR_ACCESS_DENIED also stands for a file whose deletion is pending while a scanner has it open.
inline bool IsBriefLockError(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Whether a Windows error says that a cloud file (OneDrive and other sync clients: a file kept online
// only) could not be fetched: the ERROR_CLOUD_FILE_* codes of "System Error Codes (300-499)",
// which MinGW's headers lack.
inline bool IsCloudFileError(DWORD error) {
    return error == 358 || (error >= 362 && error <= 366) || error == 374 || error == 375 ||
           (error >= 377 && error <= 383) || (error >= 386 && error <= 398) || error == 404;
}

// The errno value closest to a Windows error code, so that messages and the callers' checks
// (ENOENT, EACCES, ENOSPC, ...) read the same as on Linux.
inline int ErrnoFromWindowsError(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    default:
        return EIO;
    }
}
#endif
