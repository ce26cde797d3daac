#pragma once
// An exclusive lock on a file that other copies of the program take too (flock on Linux,
// LockFileEx on Windows). The operating system drops it when the holder closes the file or ends,
// however it ends.
#include <cstdint>
#include <filesystem>

class FileLock {
public:
    enum class Attempt {
        Locked,       // this object holds the lock now
        Busy,         // another holder has it
        Unsupported,  // the file system has no locks (some network shares)
    };

    // Opens `file`, creating it when missing; the file stays after use. One this user may not
    // write is opened for reading, which is all a lock needs. Raises IOException when it cannot be
    // opened, and when it is a symbolic link (never followed).
    explicit FileLock(const std::filesystem::path& file);
    // Releases the lock, if held, by closing the file.
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Tries to take the lock, without waiting. Raises IOException on any other failure.
    Attempt TryLock();

private:
    std::filesystem::path file_;
    intptr_t handle_;  // a descriptor on Linux, a HANDLE on Windows
};
