// Atomic replacement against Windows' share modes: a file another program holds open without
// sharing (as Excel holds a workbook it has open) is not replaced and stays whole; once it is
// closed, the replacement goes through.
#include "platform/Disk.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "TestFiles.h"
#include "platform/TemporaryFiles.h"
#include "platform/xlsx/TemporaryFolder.h"

namespace fs = std::filesystem;

TEST(DiskTest, AFileHeldOpenByAnotherProgramIsNotReplaced) {
    TemporaryFolder folder;
    RealDisk disk;
    const fs::path target = TestFiles::Write(folder / "list.xlsx", "old");
    HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_THROW(
        try { WriteAtomically(disk, target, [&](Disk::File& file) { disk.Write(file, "new"); }); } catch (
            const DiskError& error) {
            EXPECT_EQ(error.what(), "Could not write the file '" + target.string() + "': Permission denied");
            throw;
        },
        DiskError);
    CloseHandle(held);
    EXPECT_EQ(TestFiles::Read(target), "old");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"list.xlsx"});

    WriteAtomically(disk, target, [&](Disk::File& file) { disk.Write(file, "new"); });
    EXPECT_EQ(TestFiles::Read(target), "new");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"list.xlsx"});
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
