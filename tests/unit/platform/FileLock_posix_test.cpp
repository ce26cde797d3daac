// The lock file in a folder shared between users, and a symbolic link in its place, on Linux.
#include "platform/FileLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "TestFiles.h"
#include "platform/Error.h"
#include "platform/xlsx/TemporaryFolder.h"

namespace fs = std::filesystem;

// Another user made the lock file: this one may read it, not write it. Root may write any file,
// so the lock is taken in a child process running as "nobody" then.
TEST(FileLockPosixTest, ALockFileThisUserMayNotWriteStillLocks) {
    TemporaryFolder folder;
    const fs::path file = TestFiles::Write(folder / ".lock", "");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder.Path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    constexpr int Locked = 0, NotLocked = 1, NotOpened = 2, NoOtherUser = 3;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(NoOtherUser);
        try {
            FileLock lock(file);
            ::_exit(lock.TryLock() == FileLock::Attempt::Locked ? Locked : NotLocked);
        } catch (const IOException&) {
            ::_exit(NotOpened);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == NoOtherUser) GTEST_SKIP() << "cannot run as another user here";
    EXPECT_EQ(WEXITSTATUS(status), Locked) << "1: not locked, 2: could not be opened";
}

// A symbolic link where the lock file belongs, dangling or not, is refused: nothing is created or
// locked where it points.
TEST(FileLockPosixTest, ASymbolicLinkIsRefusedNotFollowed) {
    TemporaryFolder folder;
    const fs::path existing = TestFiles::Write(folder / "prices.xlsx", "the user's");
    fs::create_symlink(folder / "elsewhere", folder / ".dangling.lock");
    fs::create_symlink(existing, folder / ".existing.lock");
    for (const char* name : {".dangling.lock", ".existing.lock"}) {
        SCOPED_TRACE(name);
        try {
            FileLock lock(folder / name);
            ADD_FAILURE() << "opened through the link";
        } catch (const IOException& error) {
            EXPECT_EQ(std::string(error.what()), "Could not open the lock file '" + (folder / name).string() +
                                                     "': it is a symbolic link, which is not followed; delete it "
                                                     "and try again");
        }
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "elsewhere")));
    EXPECT_EQ(TestFiles::Read(existing), "the user's");
}
