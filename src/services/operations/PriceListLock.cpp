#include "services/operations/PriceListLock.h"

#include <thread>

PriceListLock::PriceListLock(const std::filesystem::path& dataFolder, std::chrono::milliseconds wait)
    // The file stays after use: deleting a lock file lets a third process lock a new one while a
    // second still waits on the old.
    : lock_(dataFolder / FileName) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Some network file systems have no locks: go on without, the check for changes still
        // keeps another program's save from being overwritten.
        if (lock_.TryLock() != FileLock::Attempt::Busy) {
            held_ = true;
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
