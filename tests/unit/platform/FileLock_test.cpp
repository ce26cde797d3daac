#include "platform/FileLock.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/Error.h"
#include "platform/xlsx/TemporaryFolder.h"

namespace fs = std::filesystem;

// Two holders of one lock file, as two copies of the program would be: only one at a time, and the
// lock is free again once its holder has gone; the file stays.
TEST(FileLockTest, OneHolderAtATimeUntilItGoes) {
    TemporaryFolder folder;
    std::optional<FileLock> first(std::in_place, folder / ".lock");
    FileLock second(folder / ".lock");
    EXPECT_EQ(first->TryLock(), FileLock::Attempt::Locked);
    EXPECT_EQ(second.TryLock(), FileLock::Attempt::Busy);
    first.reset();
    EXPECT_EQ(second.TryLock(), FileLock::Attempt::Locked);
    EXPECT_TRUE(fs::exists(folder / ".lock"));
}

TEST(FileLockTest, AFileThatCannotBeOpenedIsAnIOException) {
    TemporaryFolder folder;
    try {
        FileLock lock(folder / "missing" / ".lock");
        ADD_FAILURE() << "opened a lock file in a missing folder";
    } catch (const IOException& error) {
        const std::string expected = "Could not open the lock file '" + (folder / "missing" / ".lock").string() + "': ";
        EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected);
    }
}
