// Atomic replacement against Windows' share modes: a file another program holds open without
// sharing (as Excel holds a workbook it has open) is not replaced and stays whole, and the seller
// is told to close it; once it is closed, the replacement goes through.
#include "platform/Disk.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "TestFiles.h"
#include "platform/FileInUse.h"
#include "platform/TemporaryFiles.h"
#include "platform/xlsx/TemporaryFolder.h"

namespace fs = std::filesystem;

TEST(DiskTest, AFileHeldOpenByAnotherProgramIsNotReplaced) {
    // Excel's own share mode for a workbook it shows, and one that shares writing but not deletion.
    for (const DWORD sharing : {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
        SCOPED_TRACE(sharing);
        TemporaryFolder folder;
        RealDisk disk;
        const fs::path target = TestFiles::Write(folder / "list.xlsx", "old");
        HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(disk.IsHeldOpen(target));
        try {
            WriteAtomically(disk, target, [&](Disk::File& file) { disk.Write(file, "new"); });
            ADD_FAILURE() << "replaced";
        } catch (const FileInUseError& error) {
            EXPECT_STREQ(error.what(), "The file 'list.xlsx' is open in another program. Close it there and try again.");
        }
        CloseHandle(held);
        EXPECT_EQ(TestFiles::Read(target), "old");
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"list.xlsx"});

        EXPECT_FALSE(disk.IsHeldOpen(target));
        WriteAtomically(disk, target, [&](Disk::File& file) { disk.Write(file, "new"); });
        EXPECT_EQ(TestFiles::Read(target), "new");
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"list.xlsx"});
    }
}

// A file opened by a reader that shares everything (a viewer, an indexer) is not in the way.
TEST(DiskTest, AFileSharedWithEveryoneIsNotHeldOpen) {
    TemporaryFolder folder;
    RealDisk disk;
    const fs::path target = TestFiles::Write(folder / "list.xlsx", "old");
    HANDLE reader = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(disk.IsHeldOpen(target));
    EXPECT_FALSE(disk.IsHeldOpen(folder / "missing.xlsx"));
    CloseHandle(reader);
}

// The temporary file is hidden while it is written (a dot hides nothing on Windows); the file it
// becomes is not.
TEST(DiskTest, ATemporaryFileIsHiddenUntilItTakesItsPlace) {
    TemporaryFolder folder;
    RealDisk disk;
    const auto hidden = [](const fs::path& file) { return (GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0; };
    const auto write = [&](Disk::File& file) {
        EXPECT_TRUE(hidden(file.Path()));
        disk.Write(file, "new");
    };
    const fs::path replaced = TestFiles::Write(folder / "list.xlsx", "old");
    WriteAtomically(disk, replaced, write);
    const fs::path created = WriteNewFile(disk, folder / "report.xlsx", write);
    EXPECT_FALSE(hidden(replaced));
    EXPECT_FALSE(hidden(created));
}

// On Windows a scratch file has a temporary name, hidden, while it is open, and the system
// deletes it when its handle closes, also when the program is killed.
TEST(DiskTest, AScratchFileIsHiddenAndDeletedOnClose) {
    TemporaryFolder folder;
    RealDisk disk;
    {
        Disk::File scratch = disk.CreateScratchBeside(folder / "report.xlsx");
        const std::vector<std::string> names = folder.Entries();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(TemporaryFiles::IsTemporaryName(names[0])) << names[0];
        // (FILE_ATTRIBUTE_TEMPORARY is not asked for: wine does not keep it.)
        EXPECT_NE(GetFileAttributesW((folder / names[0]).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    }
    EXPECT_TRUE(folder.Entries().empty());
}
