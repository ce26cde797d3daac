/*
 * Gives the platform layer its file calls on a std::filesystem::path, each returning 0 or -1 with
 * errno set. On Windows every call first turns the path into the SystemPath form, then calls the
 * wide-character Win32 function and turns any failure into errno through FailWith. Elsewhere the
 * POSIX calls take the path's native string as it is. Stat and LinkStat share one StatusOf that
 * fills a FileStatus: from a handle opened by OpenAttributes on Windows, or from a struct stat on
 * other systems.
 */
#include "platform/PathCalls.h"

#include <cerrno>
#include <string>

namespace fs = std::filesystem;

namespace PathCalls {

#ifdef _WIN32
namespace {

// 100-nanosecond ticks between 1601-01-01 (FILETIME's start) and 1970-01-01.
constexpr int64_t UnixEpochTicks = 116444736000000000;

// Returns -1 so that callers can return this call's result directly.
int FailWith(DWORD error) {
    errno = ErrnoFromWindowsError(error);
    return -1;
}

int StatusOf(const fs::path& path, bool followLinks, FileStatus* status) {
    HANDLE handle = OpenAttributes(path, followLinks);
    if (handle == INVALID_HANDLE_VALUE) return FailWith(GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info);
    // Read before CloseHandle, so that closing cannot replace the error of the information call.
    const DWORD error = GetLastError();
    CloseHandle(handle);
    if (!known) return FailWith(error);
    // With links followed, the handle names the target, so a reparse point only counts as a link
    // when it was opened itself.
    const bool link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !followLinks;
    const bool directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    *status = FileStatus{};
    status->IsDirectory = directory && !link;
    status->IsRegularFile = !directory && !link;
    status->Size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const int64_t ticks = static_cast<int64_t>((static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                               info.ftLastWriteTime.dwLowDateTime);
    // FILETIME counts 100 ns ticks; for example ticks of UnixEpochTicks + 10,000,000 give
    // 1,000,000,000 ns, one second after 1970.
    status->ModifiedNanoseconds = (ticks - UnixEpochTicks) * 100;
    return 0;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

fs::path SystemPath(const fs::path& path) {
    const std::wstring& name = path.native();
    // Already a device or prefixed name ("\\.\", "\\?\"; also spelt with "/").
    const auto isDeviceName = [](const std::wstring& text) {
        return text.size() >= 4 && IsSeparator(text[0]) && IsSeparator(text[1]) && (text[2] == L'.' || text[2] == L'?') &&
               IsSeparator(text[3]);
    };
    // An empty name or a name that already has a device or prefix form is passed on unchanged.
    if (name.empty() || isDeviceName(name)) return path;
    // GetFullPathNameW takes and gives up to 32,767 characters ("GetFullPathNameW"); it says how
    // many it needs when the buffer is too small.
    std::wstring full(name.size() + MAX_PATH, L'\0');
    // When the buffer is too small, GetFullPathNameW returns the size it needs, counting the
    // terminator; when the name fits, it returns the length without it, so `length < full.size()`
    // means it fits. For example, a 300-character buffer and a 400-character name give 401, and
    // the retry gives 400. The loop repeats because the needed length may change between calls.
    for (;;) {
        const DWORD length = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return path;  // the call itself then fails with the system's reason
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.resize(length);
    }
    if (isDeviceName(full)) return full;  // a reserved device name such as CON
    // A share name "\\server\share\x" becomes "\\?\UNC\server\share\x".
    if (full.size() >= 2 && IsSeparator(full[0]) && IsSeparator(full[1])) return L"\\\\?\\UNC\\" + full.substr(2);
    // A drive name "C:\x" becomes "\\?\C:\x"; any other form is returned as the full name without
    // a prefix.
    if (full.size() >= 3 && full[1] == L':' && IsSeparator(full[2])) return L"\\\\?\\" + full;
    return full;
}

HANDLE OpenAttributes(const fs::path& path, bool followLinks) {
    // Backup semantics: a folder opens too.
    return CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

int Open(const fs::path& path, int flags) {
    // As the C library's _wopen would open it (shared for reading and writing, not inherited),
    // through CreateFileW, which takes the long-path name.
    DWORD access = 0;
    // O_RDONLY is 0, so a read-only open and any combination not listed here fall to GENERIC_READ.
    switch (flags & (O_RDONLY | O_WRONLY | O_RDWR)) {
    case O_WRONLY: access = GENERIC_WRITE; break;
    case O_RDWR: access = GENERIC_READ | GENERIC_WRITE; break;
    default: access = GENERIC_READ; break;
    }
    // Appending without the right to write elsewhere: every write goes to the end of the file.
    if ((flags & O_APPEND) != 0) access = (access & GENERIC_READ) | FILE_APPEND_DATA | SYNCHRONIZE;
    // With O_CREAT: O_EXCL gives CREATE_NEW, O_TRUNC gives CREATE_ALWAYS, and neither gives
    // OPEN_ALWAYS. Without O_CREAT, O_TRUNC gives TRUNCATE_EXISTING and no flag gives
    // OPEN_EXISTING.
    DWORD disposition = OPEN_EXISTING;
    if ((flags & O_CREAT) != 0) {
        disposition = (flags & O_EXCL) != 0 ? CREATE_NEW : (flags & O_TRUNC) != 0 ? CREATE_ALWAYS : OPEN_ALWAYS;
    } else if ((flags & O_TRUNC) != 0) {
        disposition = TRUNCATE_EXISTING;
    }
    HANDLE handle = CreateFileW(SystemPath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return FailWith(GetLastError());
    // On success the descriptor owns the handle; it is marked read-only only when neither write
    // flag was given.
    const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                             _O_BINARY | ((flags & (O_WRONLY | O_RDWR)) == 0 ? _O_RDONLY : 0));
    // Here no descriptor took the handle over, so it is closed here.
    if (descriptor < 0) {
        CloseHandle(handle);
        errno = EMFILE;
    }
    return descriptor;
}

int Stat(const fs::path& path, FileStatus* status) { return StatusOf(path, true, status); }

int LinkStat(const fs::path& path, FileStatus* status) { return StatusOf(path, false, status); }

int Unlink(const fs::path& path) { return DeleteFileW(SystemPath(path).c_str()) ? 0 : FailWith(GetLastError()); }

int MakeDirectory(const fs::path& path) {
    return CreateDirectoryW(SystemPath(path).c_str(), nullptr) ? 0 : FailWith(GetLastError());
}

std::vector<fs::path> EntryNames(const fs::path& folder, std::error_code& error) {
    std::vector<fs::path> names;
    error.clear();
    WIN32_FIND_DATAW found{};
    // The "*" pattern lists every entry; a large fetch asks the system for entries in bigger
    // batches.
    HANDLE search = FindFirstFileExW((SystemPath(folder) / L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        // No entry at all (a drive's empty root has not even "." and "..").
        const DWORD failure = GetLastError();
        if (failure != ERROR_FILE_NOT_FOUND) error.assign(ErrnoFromWindowsError(failure), std::generic_category());
        return names;
    }
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..") names.emplace_back(name);
    } while (FindNextFileW(search, &found));
    // FindNextFileW stops with ERROR_NO_MORE_FILES at the normal end; any other error is reported,
    // but the names gathered so far are still returned.
    const DWORD failure = GetLastError();
    if (failure != ERROR_NO_MORE_FILES) error.assign(ErrnoFromWindowsError(failure), std::generic_category());
    FindClose(search);
    return names;
}
#else
namespace {

int StatusOf(const struct stat& info, FileStatus* status) {
    *status = FileStatus{};
    status->IsRegularFile = S_ISREG(info.st_mode);
    status->IsDirectory = S_ISDIR(info.st_mode);
    status->Size = static_cast<uint64_t>(info.st_size);
    // For example, tv_sec 2 and tv_nsec 5 give 2,000,000,005.
    status->ModifiedNanoseconds = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return 0;
}

}  // namespace

// O_CLOEXEC keeps the descriptor out of child processes; the 0666 mode applies only when the file
// is created.
int Open(const fs::path& path, int flags) { return ::open(path.c_str(), flags | O_CLOEXEC, 0666); }

int Stat(const fs::path& path, FileStatus* status) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? StatusOf(info, status) : -1;
}

int LinkStat(const fs::path& path, FileStatus* status) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? StatusOf(info, status) : -1;
}

int Unlink(const fs::path& path) { return ::unlink(path.c_str()); }

int MakeDirectory(const fs::path& path) { return ::mkdir(path.c_str(), 0777); }

std::vector<fs::path> EntryNames(const fs::path& folder, std::error_code& error) {
    std::vector<fs::path> names;
    fs::directory_iterator it(folder, error);
    // The loop stops at the first error, and the names gathered before it are returned with
    // `error` set.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) names.push_back(it->path().filename());
    return names;
}
#endif

}  // namespace PathCalls
