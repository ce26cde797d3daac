// What an atomic replacement keeps of the file it replaces on Linux: its permission bits.
#include "platform/Disk.h"

#include <gtest/gtest.h>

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
