#include "platform/Disk.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/FileInUse.h"
#include "platform/TemporaryFiles.h"

namespace fs = std::filesystem;

// The operating system's calls for Linux; DiskWindows.cpp has Windows' own.
#ifndef _WIN32
namespace {

[[noreturn]] void Fail(const std::string& action, const fs::path& path, int error) {
    throw DiskError(action + " '" + path.string() + "': " + std::strerror(error), error);
}

Disk::Status StatusOf(const struct stat& status) {
    Disk::Status result;
    result.Device = static_cast<uint64_t>(status.st_dev);
    result.Inode = static_cast<uint64_t>(status.st_ino);
    result.Size = static_cast<uint64_t>(status.st_size);
    result.ModifiedNanoseconds = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    result.IsRegularFile = S_ISREG(status.st_mode);
    return result;
}

// The permissions a new file gets: those of the file it replaces, or the usual ones for a new file.
mode_t PermissionsFor(const fs::path& target) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) return existing.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace
#endif

Disk::File::~File() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

Disk::File::File(File&& other) noexcept : descriptor_(other.descriptor_), path_(std::move(other.path_)) {
    other.descriptor_ = -1;
}

std::vector<FileSystem::FileEntry> RealDisk::ListFiles(const fs::path& folder, std::string_view extension) {
    return FileSystem::ListFiles(folder, extension);
}

bool RealDisk::CreateDirectories(const fs::path& folder) {
    return FileSystem::CreateDirectories(folder);
}

#ifndef _WIN32
std::optional<Disk::Status> RealDisk::Stat(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) return std::nullopt;
        Fail("Could not examine", path, errno);
    }
    return StatusOf(status);
}

void RealDisk::DeleteFile(const fs::path& file) {
    if (::unlink(file.c_str()) != 0) Fail("Could not delete", file, errno);
}

bool RealDisk::IsHeldOpen(const fs::path&) {
    return false;
}
#endif

uint64_t RealDisk::FreeSpace(const fs::path& folder) {
    return FileSystem::FreeSpace(folder);
}

#ifndef _WIN32
std::string RealDisk::ReadFile(const fs::path& file, uint64_t maxBytes, Status* status) {
    File input(::open(file.c_str(), O_RDONLY | O_CLOEXEC), file);
    if (input.Descriptor() < 0) Fail("Could not read the file", file, errno);
    struct stat opened {};
    if (::fstat(input.Descriptor(), &opened) != 0) Fail("Could not read the file", file, errno);
    if (static_cast<uint64_t>(opened.st_size) > maxBytes) Fail("Could not read the file", file, EFBIG);
    std::string content;
    content.reserve(static_cast<size_t>(opened.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(input.Descriptor(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail("Could not read the file", file, errno);
        }
        if (got == 0) break;
        if (content.size() + static_cast<size_t>(got) > maxBytes) Fail("Could not read the file", file, EFBIG);
        content.append(buffer, static_cast<size_t>(got));
    }
    if (status != nullptr) *status = StatusOf(opened);
    return content;
}

Disk::File RealDisk::CreateTemporaryBeside(const fs::path& target) {
    // A file the user made read-only is not replaced, though the folder would allow the rename.
    if (::access(target.c_str(), W_OK) != 0 && errno != ENOENT) Fail("Could not write the file", target, errno);
    std::string pattern = (target.parent_path() / TemporaryFiles::NameTemplate(target)).string();
    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);  // fills in the pattern's X's
    File file(descriptor, pattern);
    if (file.Descriptor() < 0) Fail("Could not create a temporary file beside", target, errno);
    if (::fchmod(file.Descriptor(), PermissionsFor(target)) != 0) {
        const int error = errno;
        Remove(file.Path());
        Fail("Could not set the permissions of", file.Path(), error);
    }
    return file;
}

void RealDisk::Write(File& file, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(file.Descriptor(), data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail("Could not write the file", file.Path(), errno);
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
}

void RealDisk::WriteAt(File& file, uint64_t offset, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::pwrite(file.Descriptor(), data.data(), data.size(), static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail("Could not write the file", file.Path(), errno);
        }
        data.remove_prefix(static_cast<size_t>(written));
        offset += static_cast<uint64_t>(written);
    }
}

void RealDisk::Sync(File& file) {
    if (::fsync(file.Descriptor()) != 0) Fail("Could not write the file", file.Path(), errno);
}

void RealDisk::Rename(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) Fail("Could not replace", to, errno);
}

bool RealDisk::RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    // Some file systems (network shares among them) cannot rename without replacing: a hard link
    // fails on an existing name just the same.
    if (errno != EINVAL && errno != ENOSYS) Fail("Could not write the file", to, errno);
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    // Nor links: a look just before the rename is the best left.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) Fail("Could not write the file", to, errno);
    if (Stat(to)) return false;
    Rename(from, to);
    return true;
}

void RealDisk::Remove(const fs::path& file) noexcept {
    ::unlink(file.c_str());
}

Disk::File RealDisk::CreateScratchBeside(const fs::path& target) {
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    int descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // A file system or kernel without nameless files: a named file, unlinked as soon as it is made.
    if (descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        std::string pattern = (folder / TemporaryFiles::NameTemplate(target)).string();
        descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (descriptor >= 0) ::unlink(pattern.c_str());
    }
    if (descriptor < 0) Fail("Could not write the file", target, errno);
    return File(descriptor, target);
}

void RealDisk::ReadAt(File& file, uint64_t offset, std::span<char> into) {
    while (!into.empty()) {
        const ssize_t got = ::pread(file.Descriptor(), into.data(), into.size(), static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) Fail("Could not read back data written for", file.Path(), got < 0 ? errno : EIO);
        into = into.subspan(static_cast<size_t>(got));
        offset += static_cast<uint64_t>(got);
    }
}
#endif

fs::path ResolveLinks(const fs::path& path) {
    fs::path resolved = path;
    // The kernel's own bound on nested links; a longer chain is a loop and fails when written.
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(resolved, error)) || error) break;
        const fs::path link = fs::read_symlink(resolved, error);
        if (error) break;
        resolved = link.is_absolute() ? link : resolved.parent_path() / link;
    }
    return resolved;
}

namespace {

// Fills a temporary file beside `destination` with `write`, makes it durable and hands it to
// `place`, which renames it into place and returns the file's final path. On any failure the
// temporary file is removed; a failure of the disk is raised naming `target`.
fs::path WriteAndPlace(Disk& disk, const fs::path& target, const fs::path& destination,
                       const std::function<void(Disk::File& file)>& write,
                       const std::function<fs::path(const fs::path& temporary)>& place) {
    fs::path temporary;
    fs::path placed;
    try {
        Disk::File file = disk.CreateTemporaryBeside(destination);
        temporary = file.Path();
        write(file);
        disk.Sync(file);
        placed = place(temporary);
    } catch (const DiskError& failure) {
        if (!temporary.empty()) disk.Remove(temporary);
        // Name the user's file, not the temporary one, and keep the system's reason.
        throw DiskError("Could not write the file '" + target.string() + "': " + std::strerror(failure.Errno),
                        failure.Errno);
    } catch (const IOException& failure) {
        if (!temporary.empty()) disk.Remove(temporary);
        throw IOException("Could not write the file '" + target.string() + "': " + failure.what());
    } catch (...) {
        if (!temporary.empty()) disk.Remove(temporary);
        throw;
    }
#ifndef _WIN32
    // Make the rename itself durable; the new file is in place either way. (Windows has no such
    // call for a folder: there the content is flushed and the rename left to the file system.)
    const int folder = ::open(placed.parent_path().empty() ? "." : placed.parent_path().c_str(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
#endif
    return placed;
}

}  // namespace

void WriteAtomically(Disk& disk, const fs::path& target, const std::function<void(Disk::File& file)>& write,
                     const std::function<void()>& beforeReplace) {
    const fs::path destination = ResolveLinks(target);
    FileInUse::Require(disk, destination);
    WriteAndPlace(disk, target, destination, write, [&](const fs::path& temporary) {
        if (beforeReplace) beforeReplace();
        disk.Rename(temporary, destination);
        return destination;
    });
}

fs::path WriteNewFile(Disk& disk, const fs::path& target, const std::function<void(Disk::File& file)>& write) {
    int number = 1;
    const std::u8string stem = target.stem().u8string(), extension = target.extension().u8string();
    // A numbered name is cut short where it would be longer than a name may be.
    const auto nameOf = [&](int n) {
        if (n == 1) return target;
        return target.parent_path() /
               FileSystem::PathFromUtf8(FileSystem::FitName(std::string(stem.begin(), stem.end()),
                                                            "_" + std::to_string(n) + std::string(extension.begin(), extension.end())));
    };
    // The first name free now, so that the new file owes nothing to one already there (its
    // permissions); a name taken meanwhile moves it on to the next.
    while (disk.Stat(nameOf(number))) ++number;
    return WriteAndPlace(disk, target, nameOf(number), write, [&](const fs::path& temporary) {
        while (!disk.RenameNoReplace(temporary, nameOf(number))) ++number;
        return nameOf(number);
    });
}
