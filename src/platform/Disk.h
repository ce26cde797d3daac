#pragma once
// What the program does to files, behind one small interface: Program owns the real one and hands
// it to the services and writers, so that tests can stand in a disk that fails any single step.
// Every failure raises DiskError, which carries the operating system's error number.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"
#include "platform/FileSystem.h"

// A failed file operation: the message names the file and gives the operating system's reason.
// `Transient` marks a failure that another program's brief hold on the file causes (on Windows:
// access denied, sharing or lock violation, as an antivirus scanner, the search indexer or a sync
// client opening a file just written gives), which may clear when tried again.
class DiskError : public IOException {
public:
    DiskError(const std::string& message, int error, bool transient = false)
        : IOException(message), Errno(error), Transient(transient) {}
    int Errno;
    bool Transient;
};

class Disk {
public:
    // Identity and state of a file, enough to tell whether it was changed or replaced.
    struct Status {
        uint64_t Device = 0;
        uint64_t Inode = 0;
        uint64_t Size = 0;
        int64_t ModifiedNanoseconds = 0;
        bool IsRegularFile = false;
        bool operator==(const Status&) const = default;
    };

    // A file open for writing; closed when it goes out of scope.
    class File {
    public:
        File(int descriptor, std::filesystem::path path) : descriptor_(descriptor), path_(std::move(path)) {}
        ~File();
        File(File&& other) noexcept;
        File& operator=(File&&) = delete;
        File(const File&) = delete;
        int Descriptor() const { return descriptor_; }
        const std::filesystem::path& Path() const { return path_; }

    private:
        int descriptor_;
        std::filesystem::path path_;
    };

    virtual ~Disk() = default;

    // Regular files directly in `folder` whose names end in `extension`, in ordinal name order.
    virtual std::vector<FileSystem::FileEntry> ListFiles(const std::filesystem::path& folder, std::string_view extension) = 0;
    // Creates the folder and any missing parent; true when it did not exist before.
    virtual bool CreateDirectories(const std::filesystem::path& folder) = 0;
    // The status of the file that `path` names (links followed); no value when nothing is there.
    virtual std::optional<Status> Stat(const std::filesystem::path& path) = 0;
    // Deletes the file.
    virtual void DeleteFile(const std::filesystem::path& file) = 0;
    // Whether another program holds the file open so that it cannot be replaced or deleted now: on
    // Windows, open without sharing writing or deletion (as Excel holds a workbook it shows). False
    // when nothing is there, and always on Linux, whose programs cannot refuse to share a file.
    virtual bool IsHeldOpen(const std::filesystem::path& file) = 0;
    // The bytes that may still be written on the file system holding `folder`.
    virtual uint64_t FreeSpace(const std::filesystem::path& folder) = 0;
    // The whole content of a file, and its status as of that read; a file longer than `maxBytes`
    // fails with EFBIG ("File too large") rather than filling memory.
    virtual std::string ReadFile(const std::filesystem::path& file, uint64_t maxBytes, Status* status = nullptr) = 0;

    // The pieces of an atomic write (see WriteAtomically).
    // A new, empty, hidden file in the folder of `target` (".<name>.XXXXXX", on Windows also with
    // the hidden attribute), with the permissions of the file it will replace. Fails when `target`
    // exists but may not be written.
    virtual File CreateTemporaryBeside(const std::filesystem::path& target) = 0;
    // Appends `data` at the file's current end.
    virtual void Write(File& file, std::string_view data) = 0;
    // Overwrites bytes already written, at `offset`.
    virtual void WriteAt(File& file, uint64_t offset, std::string_view data) = 0;
    // Makes what was written durable.
    virtual void Sync(File& file) = 0;
    // Renames `from` onto `to`, replacing it in one step. The renames take temporary files into
    // place: on Windows they clear the hidden attribute of `from` first, so the file is seen.
    virtual void Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Renames `from` to `to` unless something named `to` exists: then renames nothing and returns
    // false. The check and the rename are one step where the file system allows it.
    virtual bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Removes a file if it is there; never raises (used while cleaning up after a failure).
    virtual void Remove(const std::filesystem::path& file) noexcept = 0;

    // Scratch files: data that writing `target` puts aside and reads back, kept on the file system
    // that will hold `target` rather than in the system's temporary folder.
    // A new, empty file in the folder of `target`, open for writing and reading, that goes away
    // when it is closed or the program ends, however it ends: a file without a name where the
    // system can make one, else one the system deletes on close, else a named one removed at once
    // (one that a crash leaves has a temporary name, for the next start to remove). Its Path() is
    // `target`: its failures, this one's too, say "Could not write the file" naming `target`.
    // Written with Write.
    virtual File CreateScratchBeside(const std::filesystem::path& target) = 0;
    // Fills `into` with the bytes of `file` from `offset` on; fails with EIO when the file ends first.
    virtual void ReadAt(File& file, uint64_t offset, std::span<char> into) = 0;
};

// The operating system's file system.
class RealDisk final : public Disk {
public:
    std::vector<FileSystem::FileEntry> ListFiles(const std::filesystem::path& folder, std::string_view extension) override;
    bool CreateDirectories(const std::filesystem::path& folder) override;
    std::optional<Status> Stat(const std::filesystem::path& path) override;
    void DeleteFile(const std::filesystem::path& file) override;
    bool IsHeldOpen(const std::filesystem::path& file) override;
    uint64_t FreeSpace(const std::filesystem::path& folder) override;
    std::string ReadFile(const std::filesystem::path& file, uint64_t maxBytes, Status* status = nullptr) override;
    File CreateTemporaryBeside(const std::filesystem::path& target) override;
    void Write(File& file, std::string_view data) override;
    void WriteAt(File& file, uint64_t offset, std::string_view data) override;
    void Sync(File& file) override;
    void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void Remove(const std::filesystem::path& file) noexcept override;
    File CreateScratchBeside(const std::filesystem::path& target) override;
    void ReadAt(File& file, uint64_t offset, std::span<char> into) override;
};

// Replaces `target` atomically: `write` fills a temporary file beside the file `target` names
// (beside the file a symbolic link points to, so the link stays and its file gets the content),
// which is made durable and renamed onto it; `beforeReplace`, when given, runs just before the
// rename and may raise to stop it. When the file is open in another program (FileInUse), raises
// FileInUseError before anything is written. On any failure the temporary file is removed and the
// target is left as it was. A failed file operation is raised as DiskError naming `target` with the
// operating system's reason, another IOException as one naming `target`; other errors of `write`
// propagate unchanged.
void WriteAtomically(Disk& disk, const std::filesystem::path& target, const std::function<void(Disk::File& file)>& write,
                     const std::function<void()>& beforeReplace = {});

// Writes a new file, never replacing one: `write` fills a temporary file beside `target`, which is
// made durable and renamed to `target` or, when that name is taken (also by a file that appears
// meanwhile), to the first free of "<stem>_2<extension>", "<stem>_3<extension>" ... (two files
// made within one second under a stamped name). Returns the path written. Failures as
// WriteAtomically's, naming `target`.
std::filesystem::path WriteNewFile(Disk& disk, const std::filesystem::path& target,
                                   const std::function<void(Disk::File& file)>& write);

// The file that `path` finally names when it is a symbolic link (relative links resolved against
// the link's folder); `path` itself otherwise.
std::filesystem::path ResolveLinks(const std::filesystem::path& path);
