#pragma once
// A Disk that tries again the steps another program's brief hold on a file makes fail. On Windows
// an antivirus scanner, the search indexer or a sync client opens a file just written for a
// moment, and a rename, delete or create that meets it fails once (access denied, sharing or lock
// violation). Such failures (DiskError::Transient) are tried again with a growing pause, for about
// two seconds in all; then the last failure is raised as it was. Every other failure, and every
// failure on Linux, is raised at once.
#include <chrono>
#include <functional>

#include "platform/Disk.h"

class RetryingDisk final : public Disk {
public:
    using Pause = std::function<void(std::chrono::milliseconds)>;
    // The pauses between tries: about two seconds in all.
    static constexpr std::chrono::milliseconds Pauses[] = {
        std::chrono::milliseconds(50),  std::chrono::milliseconds(100), std::chrono::milliseconds(200),
        std::chrono::milliseconds(400), std::chrono::milliseconds(600), std::chrono::milliseconds(650)};

    // Runs the steps on `disk`, waiting with `pause` (sleeping, unless a test counts the pauses).
    explicit RetryingDisk(Disk& disk, Pause pause = {});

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

private:
    // Runs `step`, again after each pause while it fails with a transient DiskError.
    template <typename Step>
    auto Retried(Step&& step) -> decltype(step());

    Disk& disk_;
    Pause pause_;
};
