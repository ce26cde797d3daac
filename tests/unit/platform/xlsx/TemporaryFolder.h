#pragma once
// Test helper: a fresh folder under the system's temporary folder, removed with its content.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

class TemporaryFolder {
public:
    TemporaryFolder() {
        // Process ids repeat (under wine, after each start of its server) while an earlier run's
        // folder may still be there: a random part keeps every run's names its own.
        static const std::string run = std::to_string(getpid()) + "-" + std::to_string(std::random_device()());
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() / ("vendaro-writer-test-" + run + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TemporaryFolder() {
        // Windows refuses to delete a read-only file, even for an administrator.
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }
    // `name` is UTF-8 (a std::string is read in the ANSI code page on Windows).
    std::filesystem::path operator/(const std::string& name) const {
        return path_ / std::filesystem::path(std::u8string(name.begin(), name.end()));
    }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> Entries() const { return EntriesOf(path_); }
    static std::vector<std::string> EntriesOf(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};
