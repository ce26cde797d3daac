#pragma once
// Test Disk: the real file system, except that the Nth operation of one kind (and, when asked, the
// ones after it) fails with a chosen error number, as a disk would fail (a failed write writes
// nothing), or as another program's brief hold on the file does (a transient failure). It also counts the
// operations of each kind, so a test can try every failure point in turn, and can run a hook just
// before a rename, to make another program's change land at that moment.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "platform/Disk.h"

class FaultyDisk final : public Disk {
public:
    // The kinds of operation that can be made to fail. Writes include writes at an offset.
    enum class Kind { Create, Write, Sync, Rename, Read, Delete };
    static constexpr std::array<Kind, 6> Kinds = {Kind::Create, Kind::Write, Kind::Sync,
                                                  Kind::Rename, Kind::Read,  Kind::Delete};
    static const char* NameOf(Kind kind) {
        static constexpr const char* names[] = {"create", "write", "fsync", "rename", "read", "delete"};
        return names[static_cast<int>(kind)];
    }

    // A failure to inject: the kind of operation and the error number it fails with.
    struct Failure {
        Kind Operation;
        int Error;
    };
    // Calls `attempt(disk, nth)` with a disk whose 1st, then 2nd, ... operation of the failure's
    // kind fails, until one call gets through with no failure (that disk's Failed() is false).
    // Returns the number of failure points: the calls in which the disk failed.
    template <typename Attempt>
    static int ForEachFailurePoint(Failure failure, Attempt&& attempt) {
        for (int nth = 1;; ++nth) {
            FaultyDisk disk;
            disk.FailAt(failure.Operation, nth, failure.Error);
            attempt(disk, nth);
            if (!disk.Failed()) return nth - 1;
        }
    }

    // One failure of each step of an atomic write, each with an error a real disk gives.
    static constexpr std::array<Failure, 4> WriteFailures = {
        {{Kind::Create, EACCES}, {Kind::Write, ENOSPC}, {Kind::Sync, EIO}, {Kind::Rename, EROFS}}};

    // Runs `write`, which replaces `target` through a failing disk: when it fails, the error must
    // name `target` with the reason `error`.
    static void ExpectFailureNaming(const std::filesystem::path& target, int error, const std::function<void()>& write) {
        try {
            write();
        } catch (const DiskError& failure) {
            EXPECT_EQ(failure.what(), "Could not write the file '" + target.string() + "': " + std::strerror(error));
            EXPECT_EQ(failure.Errno, error);
        }
    }

    // ForEachFailurePoint with `check` looking at what each attempt left.
    static int TryEveryFailurePoint(const Failure& failure, const std::function<void(FaultyDisk&)>& attempt,
                                    const std::function<void(const FaultyDisk&)>& check) {
        return ForEachFailurePoint(failure, [&](FaultyDisk& disk, int nth) {
            SCOPED_TRACE(std::string(NameOf(failure.Operation)) + " " + std::to_string(nth));
            attempt(disk);
            check(disk);
        });
    }

    // Makes the `nth` (from 1) operation of `kind` and the `times` - 1 after it fail with `error`,
    // marked transient when asked; 0 makes none fail.
    void FailAt(Kind kind, int nth, int error, int times = 1, bool transient = false) {
        failKind_ = kind;
        failAt_ = nth;
        times_ = times;
        error_ = error;
        transient_ = transient;
        counts_ = {};
        failed_ = false;
    }
    // Operations of `kind` since the last FailAt.
    int Count(Kind kind) const { return counts_[static_cast<size_t>(kind)]; }
    // Whether the chosen failure happened.
    bool Failed() const { return failed_; }
    // Runs `hook` (once) just before the next rename.
    void BeforeNextRename(std::function<void()> hook) { beforeRename_ = std::move(hook); }

    std::vector<FileSystem::FileEntry> ListFiles(const std::filesystem::path& folder, std::string_view extension) override {
        return real_.ListFiles(folder, extension);
    }
    bool CreateDirectories(const std::filesystem::path& folder) override { return real_.CreateDirectories(folder); }
    std::optional<Status> Stat(const std::filesystem::path& path) override { return real_.Stat(path); }
    void DeleteFile(const std::filesystem::path& file) override {
        Step(Kind::Delete, "Could not delete", file);
        real_.DeleteFile(file);
    }
    bool IsHeldOpen(const std::filesystem::path& file) override { return real_.IsHeldOpen(file); }
    uint64_t FreeSpace(const std::filesystem::path& folder) override { return real_.FreeSpace(folder); }
    std::string ReadFile(const std::filesystem::path& file, uint64_t maxBytes, Status* status) override {
        Step(Kind::Read, "Could not read the file", file);
        return real_.ReadFile(file, maxBytes, status);
    }
    File CreateTemporaryBeside(const std::filesystem::path& target) override {
        Step(Kind::Create, "Could not create a temporary file beside", target);
        return real_.CreateTemporaryBeside(target);
    }
    void Write(File& file, std::string_view data) override {
        Step(Kind::Write, "Could not write the file", file.Path());
        real_.Write(file, data);
    }
    void WriteAt(File& file, uint64_t offset, std::string_view data) override {
        Step(Kind::Write, "Could not write the file", file.Path());
        real_.WriteAt(file, offset, data);
    }
    void Sync(File& file) override {
        Step(Kind::Sync, "Could not write the file", file.Path());
        real_.Sync(file);
    }
    void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        RenameStep(to);
        real_.Rename(from, to);
    }
    bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override {
        RenameStep(to);
        return real_.RenameNoReplace(from, to);
    }
    void Remove(const std::filesystem::path& file) noexcept override { real_.Remove(file); }
    File CreateScratchBeside(const std::filesystem::path& target) override {
        Step(Kind::Create, "Could not write the file", target);
        return real_.CreateScratchBeside(target);
    }
    void ReadAt(File& file, uint64_t offset, std::span<char> into) override {
        Step(Kind::Read, "Could not read back data written for", file.Path());
        real_.ReadAt(file, offset, into);
    }

private:
    void RenameStep(const std::filesystem::path& to) {
        if (beforeRename_) std::exchange(beforeRename_, nullptr)();
        Step(Kind::Rename, "Could not replace", to);
    }
    void Step(Kind kind, const std::string& action, const std::filesystem::path& path) {
        const int count = ++counts_[static_cast<size_t>(kind)];
        if (kind != failKind_ || count < failAt_ || count >= failAt_ + times_) return;
        failed_ = true;
        throw DiskError(action + " '" + path.string() + "': " + std::strerror(error_), error_, transient_);
    }

    RealDisk real_;
    Kind failKind_ = Kind::Write;
    int failAt_ = 0;
    int times_ = 1;
    int error_ = EIO;
    bool transient_ = false;
    std::array<int, Kinds.size()> counts_{};
    bool failed_ = false;
    std::function<void()> beforeRename_;
};
