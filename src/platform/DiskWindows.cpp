// RealDisk on Windows: files through the C library's descriptors on UTF-16 names, a file's
// identity and times from its handle, and replacement by MoveFileExW.
#ifdef _WIN32
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/Disk.h"
#include "platform/PathCalls.h"
#include "platform/TemporaryFiles.h"
#include "platform/WindowsApi.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& action, const fs::path& path, int error, bool transient = false) {
    throw DiskError(action + " '" + path.string() + "': " + std::strerror(error), error, transient);
}

[[noreturn]] void FailWithWindowsError(const std::string& action, const fs::path& path, DWORD error) {
    Fail(action, path, ErrnoFromWindowsError(error), IsBriefLockError(error));
}

[[noreturn]] void FailWithLastError(const std::string& action, const fs::path& path) {
    FailWithWindowsError(action, path, GetLastError());
}

// A failed read through the C library, which clears _doserrno first. The C library gives EINVAL
// ("Invalid argument") for a Windows error it has no errno for, as for a file kept online only that
// its sync client could not fetch; _doserrno keeps Windows' own error ("errno, _doserrno,
// _sys_errlist, and _sys_nerr").
[[noreturn]] void FailReading(const fs::path& path) {
    const int error = errno;
    if (error == EINVAL && IsCloudFileError(static_cast<DWORD>(_doserrno))) {
        throw DiskError("Could not read the file '" + path.string() +
                            "': it is kept online only (OneDrive or another cloud folder) and could not be downloaded. "
                            "Connect to the internet or make the file available on this device, then try again.",
                        EIO);
    }
    Fail("Could not read the file", path, error);
}

// 100-nanosecond ticks between 1601-01-01 (FILETIME's start) and 1970-01-01.
constexpr int64_t UnixEpochTicks = 116444736000000000;

// The status of an open file: the volume's serial number and the file index are its identity.
bool StatusOf(HANDLE handle, Disk::Status& status) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) return false;
    status.Device = info.dwVolumeSerialNumber;
    status.Inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    status.Size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const int64_t ticks = static_cast<int64_t>((static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                               info.ftLastWriteTime.dwLowDateTime);
    status.ModifiedNanoseconds = (ticks - UnixEpochTicks) * 100;
    status.IsRegularFile = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    return true;
}

HANDLE HandleOf(int descriptor) { return reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor)); }

// Writes at the descriptor's position, in pieces the C library's int-sized count can take.
void WriteAll(int descriptor, std::string_view data, const fs::path& path) {
    while (!data.empty()) {
        const unsigned piece = static_cast<unsigned>(std::min<size_t>(data.size(), INT_MAX));
        const int written = ::_write(descriptor, data.data(), piece);
        if (written < 0) Fail("Could not write the file", path, errno);
        data.remove_prefix(static_cast<size_t>(written));
    }
}

// Creates a file of a new temporary name beside `target` with `access` added to reading and
// writing and with `flags` (attributes and flags of CreateFileW); returns its descriptor and sets
// `path` to its path. Shared for deletion, so that it can be renamed onto the target while open.
int CreateNewBeside(const fs::path& target, DWORD access, DWORD flags, fs::path& path) {
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    const std::string pattern = TemporaryFiles::NameTemplate(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = pattern;
        for (size_t i = name.size() - 6; i < name.size(); ++i) name[i] = Letters[random() % (sizeof Letters - 1)];
        path = target.parent_path() / fs::path(std::u8string(name.begin(), name.end()));
        HANDLE handle = CreateFileW(PathCalls::SystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE | access,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW, flags,
                                    nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            FailWithLastError("Could not create a temporary file beside", target);
        }
        const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
        if (descriptor < 0) {
            CloseHandle(handle);  // deletes a file made to be deleted on close
            PathCalls::Unlink(path);
            Fail("Could not create a temporary file beside", target, EMFILE);
        }
        return descriptor;
    }
    Fail("Could not create a temporary file beside", target, EEXIST);
}

// Runs `transfer` with the descriptor's position at `offset`, then puts the position back, as
// pread and pwrite leave it.
template <typename Transfer>
void AtOffset(int descriptor, uint64_t offset, const std::string& action, const fs::path& path, Transfer&& transfer) {
    const int64_t position = ::_lseeki64(descriptor, 0, SEEK_CUR);
    if (position < 0 || ::_lseeki64(descriptor, static_cast<int64_t>(offset), SEEK_SET) < 0) Fail(action, path, errno);
    transfer();
    if (::_lseeki64(descriptor, position, SEEK_SET) < 0) Fail(action, path, errno);
}

}  // namespace

std::optional<Disk::Status> RealDisk::Stat(const fs::path& path) {
    HANDLE handle = PathCalls::OpenAttributes(path, true);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // ERROR_PATH_NOT_FOUND: a folder on the way is missing, so nothing is there, as ENOENT
        // says on Linux. It is also what a plain name of MAX_PATH (260) characters or more gets
        // ("Maximum Path Length Limitation"), of a file that may well be there: the long-path
        // name OpenAttributes gives the system rules that meaning out.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
        Fail("Could not examine", path, ErrnoFromWindowsError(error));
    }
    Status status;
    const bool known = StatusOf(handle, status);
    const DWORD error = GetLastError();
    CloseHandle(handle);
    if (!known) Fail("Could not examine", path, ErrnoFromWindowsError(error));
    return status;
}

void RealDisk::DeleteFile(const fs::path& file) {
    // The C library's unlink would keep only an errno, not whether the failure may pass.
    if (!DeleteFileW(PathCalls::SystemPath(file).c_str())) FailWithLastError("Could not delete", file);
}

bool RealDisk::IsHeldOpen(const fs::path& file) {
    // Replacing or deleting the file needs DELETE access, writing it GENERIC_WRITE: a program that
    // has it open without sharing these (Excel with a workbook it shows) makes the open fail with a
    // sharing violation ("Creating and Opening Files"). Access denied is the file's own permission,
    // which the writers report as such.
    HANDLE handle = CreateFileW(PathCalls::SystemPath(file).c_str(), GENERIC_WRITE | DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return false;
    }
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

std::string RealDisk::ReadFile(const fs::path& file, uint64_t maxBytes, Status* status) {
    _doserrno = 0;
    File input(PathCalls::Open(file, O_RDONLY), file);
    if (input.Descriptor() < 0) FailReading(file);
    Status opened;
    if (!StatusOf(HandleOf(input.Descriptor()), opened)) FailWithLastError("Could not read the file", file);
    if (opened.Size > maxBytes) Fail("Could not read the file", file, EFBIG);
    std::string content;
    content.reserve(static_cast<size_t>(opened.Size));
    char buffer[1 << 16];
    for (;;) {
        _doserrno = 0;
        const int got = ::_read(input.Descriptor(), buffer, sizeof buffer);
        if (got < 0) FailReading(file);
        if (got == 0) break;
        if (content.size() + static_cast<size_t>(got) > maxBytes) Fail("Could not read the file", file, EFBIG);
        content.append(buffer, static_cast<size_t>(got));
    }
    if (status != nullptr) *status = opened;
    return content;
}

Disk::File RealDisk::CreateTemporaryBeside(const fs::path& target) {
    // A file the user made read-only is not replaced, though the folder would allow the rename.
    const DWORD attributes = GetFileAttributesW(PathCalls::SystemPath(target).c_str());
    const int refusal = attributes == INVALID_FILE_ATTRIBUTES          ? ErrnoFromWindowsError(GetLastError())
                        : (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? EACCES
                                                                       : 0;
    if (refusal != 0 && refusal != ENOENT) Fail("Could not write the file", target, refusal);
    // Hidden until the rename puts it in place (Rename clears the attribute); a dot hides nothing here.
    fs::path path;
    const int descriptor = CreateNewBeside(target, 0, FILE_ATTRIBUTE_HIDDEN, path);
    return File(descriptor, path);
}

void RealDisk::Write(File& file, std::string_view data) {
    WriteAll(file.Descriptor(), data, file.Path());
}

void RealDisk::WriteAt(File& file, uint64_t offset, std::string_view data) {
    AtOffset(file.Descriptor(), offset, "Could not write the file", file.Path(),
             [&] { WriteAll(file.Descriptor(), data, file.Path()); });
}

void RealDisk::Sync(File& file) {
    if (!FlushFileBuffers(HandleOf(file.Descriptor()))) FailWithLastError("Could not write the file", file.Path());
}

namespace {

// The temporary file is hidden while it is written; the file it becomes must not be. A file kept
// hidden after all is still whole, so a failure here is raised like the rename's own.
void Unhide(const fs::path& file, const std::string& action, const fs::path& target) {
    const DWORD attributes = GetFileAttributesW(PathCalls::SystemPath(file).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) FailWithLastError(action, target);
    if ((attributes & FILE_ATTRIBUTE_HIDDEN) == 0) return;
    const DWORD kept = attributes & ~FILE_ATTRIBUTE_HIDDEN;
    if (!SetFileAttributesW(PathCalls::SystemPath(file).c_str(), kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept)) FailWithLastError(action, target);
}

}  // namespace

// MOVEFILE_WRITE_THROUGH makes MoveFileExW return only once a move done as copy and delete (to
// another volume) is flushed; for a rename within a volume, as here, MoveFileEx's page promises
// nothing about when the new name reaches the disk. The content was flushed before (Sync).
void RealDisk::Rename(const fs::path& from, const fs::path& to) {
    Unhide(from, "Could not replace", to);
    if (!MoveFileExW(PathCalls::SystemPath(from).c_str(), PathCalls::SystemPath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        FailWithLastError("Could not replace", to);
    }
}

bool RealDisk::RenameNoReplace(const fs::path& from, const fs::path& to) {
    Unhide(from, "Could not write the file", to);
    // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing name.
    if (MoveFileExW(PathCalls::SystemPath(from).c_str(), PathCalls::SystemPath(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
    FailWithWindowsError("Could not write the file", to, error);
}

void RealDisk::Remove(const fs::path& file) noexcept {
    PathCalls::Unlink(file);
}

Disk::File RealDisk::CreateScratchBeside(const fs::path& target) {
    // DELETE_ON_CLOSE: the system deletes it when its handle closes, also when the program is
    // killed; DELETE access is what that flag needs. TEMPORARY keeps its data in memory while
    // memory allows; HIDDEN keeps it out of the user's sight meanwhile.
    fs::path path;
    try {
        const int descriptor = CreateNewBeside(
            target, DELETE, FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, path);
        return File(descriptor, target);
    } catch (const DiskError& failure) {
        Fail("Could not write the file", target, failure.Errno);  // as its other failures say
    }
}

void RealDisk::ReadAt(File& file, uint64_t offset, std::span<char> into) {
    AtOffset(file.Descriptor(), offset, "Could not read back data written for", file.Path(), [&] {
        while (!into.empty()) {
            const unsigned piece = static_cast<unsigned>(std::min<size_t>(into.size(), INT_MAX));
            const int got = ::_read(file.Descriptor(), into.data(), piece);
            if (got <= 0) Fail("Could not read back data written for", file.Path(), got < 0 ? errno : EIO);
            into = into.subspan(static_cast<size_t>(got));
        }
    });
}
#endif
