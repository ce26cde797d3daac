#pragma once
// The price list update's hold on the price list: a lock on a lock file in the data folder, held
// for the whole read, change and write, so that two running copies of the program cannot both
// update the list and lose each other's rows.
#include <chrono>
#include <filesystem>

#include "platform/FileLock.h"

class PriceListLock {
public:
    // The lock file's name in the data folder: hidden, and never taken for a workbook.
    static constexpr const char* FileName = ".PriceList.lock";
    // How long a second copy of the program waits for the first to finish.
    static constexpr std::chrono::milliseconds DefaultWait{3000};

    // Takes the lock on `dataFolder`, waiting up to `wait` while another process holds it. Raises
    // IOException when the lock file cannot be opened or locked.
    explicit PriceListLock(const std::filesystem::path& dataFolder, std::chrono::milliseconds wait = DefaultWait);

    // Whether the update may go on: false when another process kept the lock for the whole wait
    // (true also where the file system has no locks).
    bool Held() const { return held_; }

private:
    FileLock lock_;
    bool held_ = false;
};
