#include "platform/Disk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "PermissionsTest.h"
#include "TestFiles.h"
#include "platform/FaultyDisk.h"
#include "platform/xlsx/TemporaryFolder.h"

namespace fs = std::filesystem;

namespace {
void WriteText(Disk& disk, const fs::path& target, std::string_view text) {
    WriteAtomically(disk, target, [&](Disk::File& file) {
        disk.Write(file, text.substr(0, 1));
        disk.Write(file, text.substr(1));
    });
}
}  // namespace

TEST(DiskTest, WriteAtomicallyReplacesTheTarget) {
    TemporaryFolder folder;
    RealDisk disk;
    const fs::path target = TestFiles::Write(folder / "list.xlsx", "old");
    WriteAtomically(disk, target, [&](Disk::File& file) {
        EXPECT_EQ(file.Path().parent_path(), folder.Path());
        EXPECT_EQ(TestFiles::Read(target), "old");
        disk.Write(file, "new!");
        disk.WriteAt(file, 3, "?");
    });
    EXPECT_EQ(TestFiles::Read(target), "new?");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"list.xlsx"});
}

TEST(DiskTest, FailedAtomicWriteLeavesTargetAndNoTemporaryFile) {
    TemporaryFolder folder;
    RealDisk disk;
    const fs::path target = TestFiles::Write(folder / "list.xlsx", "old");
    EXPECT_THROW(WriteAtomically(disk, target,
                                 [&](Disk::File& file) {
                                     disk.Write(file, "half");
                                     throw std::runtime_error("stopped");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(TestFiles::Read(target), "old");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"list.xlsx"});

    // A new file in a folder that does not exist: nothing is created, the message names the file.
    try {
        WriteText(disk, folder / "missing" / "x.xlsx", "new");
        FAIL() << "no error";
    } catch (const DiskError& error) {
        EXPECT_EQ(error.what(), "Could not write the file '" + (folder / "missing" / "x.xlsx").string() +
                                    "': No such file or directory");
    }
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

// Every step of an atomic write failing in turn: the message names the user's file (never the
// temporary one) and gives the system's reason; the old content stays; nothing else is left.
TEST(DiskTest, EveryFailedStepNamesTheTargetAndItsReasonAndLeavesTheOldFile) {
    TemporaryFolder folder;
    const fs::path target = TestFiles::Write(folder / "list.xlsx", "old");
    for (const FaultyDisk::Failure& c : FaultyDisk::WriteFailures) {
        FaultyDisk::TryEveryFailurePoint(
            c, [&](FaultyDisk& disk) { FaultyDisk::ExpectFailureNaming(target, c.Error, [&] { WriteText(disk, target, "new"); }); },
            [&](const FaultyDisk& disk) {
                EXPECT_EQ(folder.Entries(), std::vector<std::string>{"list.xlsx"});
                EXPECT_EQ(TestFiles::Read(target), disk.Failed() ? "old" : "new");
            });
        TestFiles::Write(target, "old");
    }
}

// A price list kept elsewhere and linked into the folder: the file the link points to gets the new
// content, beside which the temporary file is made, and the link stays a link.
TEST(DiskTest, WriteAtomicallyReplacesTheFileALinkPointsTo) {
    TemporaryFolder folder;
    RealDisk disk;
    const fs::path real = TestFiles::Write(folder / "elsewhere" / "list.xlsx", "old");
    fs::create_directories(folder / "Data");
    std::error_code noLinks;
    fs::create_symlink("../elsewhere/list.xlsx", folder / "Data" / "link.xlsx", noLinks);
    if (noLinks) GTEST_SKIP() << "the C++ library makes no symbolic links here (Windows)";
    fs::create_symlink(folder / "Data" / "link.xlsx", folder / "Data" / "chain.xlsx");
    WriteText(disk, folder / "Data" / "chain.xlsx", "new");
    EXPECT_TRUE(fs::is_symlink(folder / "Data" / "link.xlsx"));
    EXPECT_TRUE(fs::is_symlink(folder / "Data" / "chain.xlsx"));
    EXPECT_EQ(TestFiles::Read(real), "new");
    EXPECT_EQ(TemporaryFolder::EntriesOf(folder / "elsewhere"), std::vector<std::string>{"list.xlsx"});
    EXPECT_EQ(ResolveLinks(folder / "Data" / "chain.xlsx"), folder / "Data" / "../elsewhere/list.xlsx");
}

using DiskPermissionsTest = PermissionsTest;

// Replacing would succeed (the folder is writable), but the user made the file read-only.
TEST_F(DiskPermissionsTest, AReadOnlyFileIsNotReplaced) {
    TemporaryFolder folder;
    RealDisk disk;
    const fs::path target = TestFiles::Write(folder / "list.xlsx", "old");
    fs::permissions(target, fs::perms::owner_read);
    EXPECT_THROW(
        try { WriteText(disk, target, "new"); } catch (const DiskError& error) {
            EXPECT_EQ(error.what(), "Could not write the file '" + target.string() + "': Permission denied");
            throw;
        },
        DiskError);
    EXPECT_EQ(TestFiles::Read(target), "old");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"list.xlsx"});
}

// Scratch data written, read back from any offset without moving where writes append, and gone
// when the file is closed; one that cannot be made names the target.
TEST(DiskTest, AScratchFileIsReadBackAndGoesWhenClosed) {
    TemporaryFolder folder;
    RealDisk disk;
    const fs::path target = folder / "report.xlsx";
    {
        Disk::File scratch = disk.CreateScratchBeside(target);
        EXPECT_EQ(scratch.Path(), target);
        disk.Write(scratch, "rows of a sheet");
        std::string back(5, '\0');
        disk.ReadAt(scratch, 8, back);
        EXPECT_EQ(back, "a she");
        disk.Write(scratch, ", more");
        back.resize(12);
        disk.ReadAt(scratch, 9, back);
        EXPECT_EQ(back, " sheet, more");
        try {
            disk.ReadAt(scratch, 10, back);
            ADD_FAILURE() << "read past the end";
        } catch (const DiskError& failure) {
            EXPECT_EQ(failure.Errno, EIO);
        }
    }
    EXPECT_TRUE(folder.Entries().empty());
    const fs::path nowhere = folder / "missing" / "report.xlsx";
    try {
        disk.CreateScratchBeside(nowhere);
        ADD_FAILURE() << "made in a missing folder";
    } catch (const DiskError& failure) {
        EXPECT_EQ(failure.what(), "Could not write the file '" + nowhere.string() + "': " + std::strerror(ENOENT));
    }
}

TEST(DiskTest, ReadFileGivesTheContentAndTheStatusOfWhatWasRead) {
    TemporaryFolder folder;
    RealDisk disk;
    const fs::path file = TestFiles::Write(folder / "list.xlsx", std::string(100000, 'x') + "end");
    Disk::Status status;
    EXPECT_EQ(disk.ReadFile(file, 100003, &status), std::string(100000, 'x') + "end");
    EXPECT_EQ(status, disk.Stat(file));
    EXPECT_EQ(status.Size, 100003u);
    EXPECT_TRUE(status.IsRegularFile);
    EXPECT_EQ(disk.Stat(folder / "none"), std::nullopt);
    EXPECT_THROW(disk.ReadFile(folder / "none", 1), DiskError);
    try {
        disk.ReadFile(file, 100002);
        ADD_FAILURE() << "read beyond the bound";
    } catch (const DiskError& error) {
        EXPECT_EQ(error.what(), "Could not read the file '" + file.string() + "': File too large");
    }
}

// A new file takes the first free of its name and the numbered ones beside it; a file that appears
// under the chosen name while the new one is being written (another copy of the program, in the
// same second) is not replaced either.
TEST(DiskTest, WriteNewFileReplacesNoFileEvenOneMadeMeanwhile) {
    TemporaryFolder folder;
    const fs::path target = folder / "report_(20250301_101500).xlsx";
    TestFiles::Write(target, "first");
    FaultyDisk disk;
    disk.BeforeNextRename([&] { TestFiles::Write(folder / "report_(20250301_101500)_2.xlsx", "second"); });
    const fs::path third = WriteNewFile(disk, target, [&](Disk::File& file) { disk.Write(file, "third"); });
    const fs::path fourth = WriteNewFile(disk, target, [&](Disk::File& file) { disk.Write(file, "fourth"); });
    EXPECT_EQ(third, folder / "report_(20250301_101500)_3.xlsx");
    EXPECT_EQ(fourth, folder / "report_(20250301_101500)_4.xlsx");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"report_(20250301_101500).xlsx", "report_(20250301_101500)_2.xlsx",
                                                          "report_(20250301_101500)_3.xlsx", "report_(20250301_101500)_4.xlsx"}));
    EXPECT_EQ(TestFiles::Read(target), "first");
    EXPECT_EQ(TestFiles::Read(folder / "report_(20250301_101500)_2.xlsx"), "second");
    EXPECT_EQ(TestFiles::Read(third), "third");
    EXPECT_EQ(TestFiles::Read(fourth), "fourth");
}
