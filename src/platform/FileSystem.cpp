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

DateTime ToDateTime(fs::file_time_type time) {
    auto systemTime = fs::file_time_type::clock::to_sys(time);
    auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(systemTime.time_since_epoch());
    return DateTime::FromTotalMilliseconds(UnixEpochMilliseconds + sinceEpoch.count());
}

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
    fs::directory_iterator it(folder, error);
    if (error) Fail("Cannot list the folder", folder, error);
    for (; it != fs::directory_iterator(); it.increment(error)) {
        const fs::directory_entry& entry = *it;
        std::string name = entry.path().filename().string();
        std::error_code entryError;
        if (!Text::EndsWithAsciiCaseBlind(name, extension) || IsSideFile(name) || !entry.is_regular_file(entryError)) continue;
        FileEntry file;
        file.Path = entry.path();
        file.Name = std::move(name);
        file.Size = entry.file_size(entryError);
        if (entryError) continue;  // vanished or unreadable since the listing began
        file.LastWriteTimeUtc = ToDateTime(entry.last_write_time(entryError));
        if (entryError) continue;
        files.push_back(std::move(file));
    }
    if (error) Fail("Cannot list the folder", folder, error);
    // Byte order of UTF-8 names is code point order.
    std::sort(files.begin(), files.end(), [](const FileEntry& a, const FileEntry& b) { return a.Name < b.Name; });
    return files;
}

bool CreateDirectories(const fs::path& folder) {
    std::error_code error;
    bool created = fs::create_directories(folder, error);
    if (error) Fail("Cannot create the folder", folder, error);
    return created;
}

uint64_t FreeSpace(const fs::path& folder) {
#ifdef _WIN32
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) {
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
    std::error_code error;
    return fs::is_directory(folder, error);
}

std::optional<uint64_t> FileSize(const fs::path& file) {
    PathCalls::FileStatus status {};
    if (PathCalls::Stat(file, &status) != 0) {
        if (errno == ENOENT) return std::nullopt;
        Fail("Cannot examine", file, errno);
    }
    if (!S_ISREG(status.st_mode)) throw IOException("'" + file.string() + "' is not a file");
    return static_cast<uint64_t>(status.st_size);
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
