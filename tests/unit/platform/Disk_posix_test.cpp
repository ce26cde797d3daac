// Permission bits on Linux: what an atomic replacement keeps of the file it replaces, and what a new
// file written beside one of its name does not take from it.
#include "platform/Disk.h"

#include <gtest/gtest.h>

#include <string>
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

// On Linux a scratch file has no name at all: nothing a crash could leave behind.
TEST(DiskTest, AScratchFileIsANamelessFileInTheTargetsFolder) {
    TemporaryFolder folder;
    RealDisk disk;
    Disk::File scratch = disk.CreateScratchBeside(folder / "report.xlsx");
    struct stat opened {}, parent {};
    ASSERT_EQ(::fstat(scratch.Descriptor(), &opened), 0);
    ASSERT_EQ(::stat(folder.Path().c_str(), &parent), 0);
    EXPECT_EQ(opened.st_dev, parent.st_dev) << "on the target's file system";
    EXPECT_EQ(opened.st_nlink, 0u) << "no name";
    const fs::path opener = fs::read_symlink("/proc/self/fd/" + std::to_string(scratch.Descriptor()));
    EXPECT_EQ(opener.parent_path(), folder.Path()) << opener;
    EXPECT_TRUE(folder.Entries().empty());
}
