/*
 * Passes every step to the wrapped Disk. Deleting, renaming and creating temporary or scratch
 * files go through Retried; the other steps go straight through with no retry.
 */
#include "platform/RetryingDisk.h"

#include <thread>

namespace fs = std::filesystem;

RetryingDisk::RetryingDisk(Disk& disk, Pause pause) : disk_(disk), pause_(std::move(pause)) {
    // Without a given pause, the thread simply sleeps for the time asked.
    if (!pause_) pause_ = [](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); };
}

template <typename Step>
auto RetryingDisk::Retried(Step&& step) -> decltype(step()) {
    // Each of the six pauses follows a failed try, so a step that keeps failing transiently is
    // tried seven times, with 2000 ms of pauses in all.
    for (const std::chrono::milliseconds pause : Pauses) {
        try {
            return step();
        } catch (const DiskError& failure) {
            // A failure that is not transient leaves at once, before any pause.
            if (!failure.Transient) throw;
        }
        pause_(pause);
    }
    // The seventh try stands outside the loop, so its failure of any kind reaches the caller as it
    // is.
    return step();
}

std::vector<FileSystem::FileEntry> RetryingDisk::ListFiles(const fs::path& folder, std::string_view extension) {
    return disk_.ListFiles(folder, extension);
}

bool RetryingDisk::CreateDirectories(const fs::path& folder) { return disk_.CreateDirectories(folder); }

std::optional<Disk::Status> RetryingDisk::Stat(const fs::path& path) { return disk_.Stat(path); }

void RetryingDisk::DeleteFile(const fs::path& file) {
    Retried([&] { disk_.DeleteFile(file); });
}

bool RetryingDisk::IsHeldOpen(const fs::path& file) { return disk_.IsHeldOpen(file); }

uint64_t RetryingDisk::FreeSpace(const fs::path& folder) { return disk_.FreeSpace(folder); }

std::string RetryingDisk::ReadFile(const fs::path& file, uint64_t maxBytes, Status* status) {
    return disk_.ReadFile(file, maxBytes, status);
}

Disk::File RetryingDisk::CreateTemporaryBeside(const fs::path& target) {
    return Retried([&] { return disk_.CreateTemporaryBeside(target); });
}

void RetryingDisk::Write(File& file, std::string_view data) { disk_.Write(file, data); }

void RetryingDisk::WriteAt(File& file, uint64_t offset, std::string_view data) { disk_.WriteAt(file, offset, data); }

void RetryingDisk::Sync(File& file) { disk_.Sync(file); }

void RetryingDisk::Rename(const fs::path& from, const fs::path& to) {
    Retried([&] { disk_.Rename(from, to); });
}

bool RetryingDisk::RenameNoReplace(const fs::path& from, const fs::path& to) {
    // Only a thrown failure is tried again; a false result comes back at once.
    return Retried([&] { return disk_.RenameNoReplace(from, to); });
}

void RetryingDisk::Remove(const fs::path& file) noexcept { disk_.Remove(file); }

Disk::File RetryingDisk::CreateScratchBeside(const fs::path& target) {
    return Retried([&] { return disk_.CreateScratchBeside(target); });
}

void RetryingDisk::ReadAt(File& file, uint64_t offset, std::span<char> into) { disk_.ReadAt(file, offset, into); }
