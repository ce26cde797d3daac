#include "services/PriceListLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "platform/Error.h"

PriceListLock::PriceListLock(const std::filesystem::path& dataFolder, std::chrono::milliseconds wait) {
    const std::filesystem::path file = dataFolder / FileName;
    // The file stays after use: deleting a lock file lets a third process lock a new one while a
    // second still waits on the old.
    descriptor_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor_ < 0) {
        throw IOException("Could not open the lock file '" + file.string() + "': " + std::strerror(errno));
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return;
        }
        // Some network file systems have no locks: go on without, the check for changes still
        // keeps another program's save from being overwritten.
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) {
            held_ = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            const int error = errno;
            ::close(descriptor_);
            throw IOException("Could not lock the file '" + file.string() + "': " + std::strerror(error));
        }
        if (std::chrono::steady_clock::now() >= deadline) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

PriceListLock::~PriceListLock() {
    // Closing the descriptor releases the lock.
    ::close(descriptor_);
}
