#pragma once
// The price list update's hold on the price list: an advisory lock (flock) on a lock file in the
// data folder, held for the whole read, change and write, so that two running copies of the
// program cannot both update the list and lose each other's rows.
#include <chrono>
#include <filesystem>

class PriceListLock {
public:
    // The lock file's name in the data folder: hidden, and never taken for a workbook.
    static constexpr const char* FileName = ".PriceList.lock";
    // How long a second copy of the program waits for the first to finish.
    static constexpr std::chrono::milliseconds DefaultWait{3000};

    // Takes the lock on `dataFolder`, waiting up to `wait` while another process holds it. Raises
    // IOException when the lock file cannot be opened.
    explicit PriceListLock(const std::filesystem::path& dataFolder, std::chrono::milliseconds wait = DefaultWait);
    ~PriceListLock();
    PriceListLock(const PriceListLock&) = delete;
    PriceListLock& operator=(const PriceListLock&) = delete;

    // Whether the update may go on: false when another process kept the lock for the whole wait
    // (true also where the file system has no locks).
    bool Held() const { return held_; }

private:
    int descriptor_ = -1;
    bool held_ = false;
};
