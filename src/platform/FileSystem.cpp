#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#ifndef _WIN32
#include <sys/statvfs.h>
#endif

#include "platform/Error.h"
#include "platform/PathCalls.h"
#include "platform/WindowsApi.h"
#include "platform/TemporaryFiles.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace FileSystem {

namespace {

fs::path& BaseDirectoryOverride() {
    static fs::path folder;
    return folder;
}

[[noreturn]] void Fail(const std::string& action, const fs::path& path, int error) {
    throw IOException(action + " '" + path.string() + "': " + std::strerror(error));
}

[[noreturn]] void Fail(const std::string& action, const fs::path& path, const std::error_code& error) {
    throw IOException(action + " '" + path.string() + "': " + error.message());
}

// Milliseconds between 0001-01-01 and 1970-01-01.
constexpr int64_t UnixEpochMilliseconds = 62135596800000;

// Closes a descriptor on every path out of a scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now, reporting the outcome (a delayed write error shows up here).
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

void WriteAll(int fd, std::string_view text, const fs::path& file) {
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail("Cannot write to", file, errno);
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
}

// Files that sit among the user's files without being theirs: the owner file ("~$<name>") that
// Excel keeps beside a workbook it has open (a few bytes, not a workbook), hidden files and this
// program's own temporary files.
bool IsSideFile(std::string_view name) {
    return name.starts_with("~$") || IsHiddenName(name) || TemporaryFiles::IsTemporaryName(name);
}

// The bytes of the character of UTF-8 `text` that begins at `at`: its lead byte and the
// continuation bytes after it.
size_t CharacterBytes(std::string_view text, size_t at) {
    size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end - at;
}

// What a character of `bytes` UTF-8 bytes adds to a name's length as the system counts it.
size_t NameUnits(size_t bytes) {
#ifdef _WIN32
    return bytes >= 4 ? 2 : 1;  // a surrogate pair beyond the Basic Multilingual Plane
#else
    return bytes;
#endif
}

size_t NameLength(std::string_view text) {
    size_t units = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t bytes = CharacterBytes(text, at);
        units += NameUnits(bytes);
        at += bytes;
    }
    return units;
}

}  // namespace

bool IsHiddenName(std::string_view fileName) { return fileName.starts_with('.'); }

fs::path ProgramPath() {
#ifdef _WIN32
    std::wstring executable(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, executable.data(), static_cast<DWORD>(executable.size()));
        if (length == 0) Fail("Cannot find the program's folder from", "GetModuleFileNameW", ErrnoFromWindowsError(GetLastError()));
        // A name that filled the buffer may have been cut short.
        if (length < executable.size()) return fs::path(executable.substr(0, length));
        executable.resize(executable.size() * 2);
    }
#else
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) Fail("Cannot find the program's folder from", "/proc/self/exe", error);
    return executable;
#endif
}

fs::path BaseDirectory() {
    if (!BaseDirectoryOverride().empty()) return BaseDirectoryOverride();
    return ProgramPath().parent_path();
}

void SetBaseDirectory(const fs::path& folder) { BaseDirectoryOverride() = folder; }

fs::path PathFromUtf8(std::string_view text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string FitName(std::string_view head, std::string_view tail) {
    const size_t room = MaxNameLength - std::min(MaxNameLength, NameLength(tail));
    size_t kept = 0;
    for (size_t units = 0; kept < head.size();) {
        const size_t bytes = CharacterBytes(head, kept);
        units += NameUnits(bytes);
        if (units > room) break;
        kept += bytes;
    }
    return std::string(head.substr(0, kept)).append(tail);
}

std::vector<FileEntry> ListFiles(const fs::path& folder, std::string_view extension) {
    std::vector<FileEntry> files;
    std::error_code error;
    const std::vector<fs::path> names = PathCalls::EntryNames(folder, error);
    if (error) Fail("Cannot list the folder", folder, error);
    for (const fs::path& entry : names) {
        std::string name = entry.string();
        if (!Text::EndsWithAsciiCaseBlind(name, extension) || IsSideFile(name)) continue;
        FileEntry file;
        file.Path = folder / entry;
        PathCalls::FileStatus status;
        if (PathCalls::Stat(file.Path, &status) != 0) {
            const int failure = errno;
            // Gone since the listing began, or a link to nothing: no file to read.
            const bool gone = PathCalls::LinkStat(file.Path, &status) != 0 ? errno == ENOENT
                                                                            : !status.IsRegularFile && !status.IsDirectory;
            if (failure == ENOENT && gone) continue;
            // A file that is there and cannot be examined (no permission, a loop of links, a name the
            // system refuses) is never left out in silence: the run would miss what it holds.
            Fail("Cannot read the file", file.Path, failure);
        }
        if (!status.IsRegularFile) continue;
        file.Name = std::move(name);
        file.Size = status.Size;
        file.LastWriteTimeUtc = DateTime::FromTotalMilliseconds(UnixEpochMilliseconds + status.ModifiedNanoseconds / 1000000);
        files.push_back(std::move(file));
    }
    // Byte order of UTF-8 names is code point order.
    std::sort(files.begin(), files.end(), [](const FileEntry& a, const FileEntry& b) { return a.Name < b.Name; });
    return files;
}

bool CreateDirectories(const fs::path& folder) {
#ifdef _WIN32
    // Folder by folder through the system's own call on long-path names (std::filesystem under
    // mingw hands plain names to the C library, which stop at MAX_PATH).
    if (DirectoryExists(folder)) return false;
    const fs::path parent = folder.parent_path();
    if (folder.filename().empty()) return parent != folder && CreateDirectories(parent);  // a trailing separator
    if (!parent.empty() && parent != folder) CreateDirectories(parent);
    if (PathCalls::MakeDirectory(folder) != 0) {
        const int error = errno;
        if (error == EEXIST && DirectoryExists(folder)) return false;  // made meanwhile
        Fail("Cannot create the folder", folder, error);
    }
    return true;
#else
    std::error_code error;
    bool created = fs::create_directories(folder, error);
    if (error) Fail("Cannot create the folder", folder, error);
    return created;
#endif
}

uint64_t FreeSpace(const fs::path& folder) {
#ifdef _WIN32
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(PathCalls::SystemPath(folder).c_str(), &available, nullptr, nullptr)) {
        Fail("Cannot find the free space of", folder, ErrnoFromWindowsError(GetLastError()));
    }
    return available.QuadPart;
#else
    struct statvfs status {};
    if (::statvfs(folder.c_str(), &status) != 0) Fail("Cannot find the free space of", folder, errno);
    return static_cast<uint64_t>(status.f_bavail) * status.f_frsize;
#endif
}

bool DirectoryExists(const fs::path& folder) {
    PathCalls::FileStatus status;
    return PathCalls::Stat(folder, &status) == 0 && status.IsDirectory;
}

std::optional<uint64_t> FileSize(const fs::path& file) {
    PathCalls::FileStatus status;
    if (PathCalls::Stat(file, &status) != 0) {
        if (errno == ENOENT) return std::nullopt;
        Fail("Cannot examine", file, errno);
    }
    if (!status.IsRegularFile) throw IOException("'" + file.string() + "' is not a file");
    return status.Size;
}

void DeleteFile(const fs::path& file) {
    if (PathCalls::Unlink(file) != 0) Fail("Cannot delete", file, errno);
}

void AppendText(const fs::path& file, std::string_view text) {
    Descriptor log(PathCalls::Open(file, O_WRONLY | O_APPEND | O_CREAT));
    if (log.Get() < 0) Fail("Cannot open", file, errno);
    WriteAll(log.Get(), text, file);
    if (!log.Close()) Fail("Cannot write to", file, errno);
}

}  // namespace FileSystem
