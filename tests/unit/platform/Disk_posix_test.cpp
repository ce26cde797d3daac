// Permission bits on Linux: what an atomic replacement keeps of the file it replaces, and what a new
// file written beside one of its name does not take from it.
#include "platform/Disk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestFiles.h"
#include "platform/xlsx/TemporaryFolder.h"

namespace fs = std::filesystem;

TEST(DiskTest, WriteAtomicallyKeepsThePermissionsOfTheTarget) {
    TemporaryFolder folder;
    RealDisk disk;
    const fs::path target = TestFiles::Write(folder / "list.xlsx", "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteAtomically(disk, target, [&](Disk::File& file) { disk.Write(file, "new"); });
    EXPECT_EQ(TestFiles::Read(target), "new");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A new file beside a read-only one of the same name takes the next name, with the permissions of
// a new file.
TEST(DiskTest, WriteNewFileOwesNothingToTheFileWhoseNameIsTaken) {
    TemporaryFolder folder;
    RealDisk disk;
    const fs::path taken = TestFiles::Write(folder / "report.xlsx", "kept");
    fs::permissions(taken, fs::perms::owner_read);
    const fs::path written = WriteNewFile(disk, taken, [&](Disk::File& file) { disk.Write(file, "new"); });
    EXPECT_EQ(written, folder / "report_2.xlsx");
    EXPECT_EQ(TestFiles::Read(written), "new");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(fs::status(written).permissions(), static_cast<fs::perms>(0666 & ~mask));
}
