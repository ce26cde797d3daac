/*
 * Checks that an atomic write refuses a target whose owner file, the file a spreadsheet program
 * keeps beside an open workbook, sits in the same folder, and that only a real file with exactly
 * the target's owner name counts. WriteNew replaces the target's whole content on a real disk, so
 * each test can tell whether a write went through by reading the target back.
 */
#include "platform/FileInUse.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "platform/xlsx/TemporaryFolder.h"

namespace fs = std::filesystem;

namespace {

// Writes "new" as the whole content. A target that still reads "old" afterwards shows that the
// write was refused.
void WriteNew(Disk& disk, const fs::path& target) {
    WriteAtomically(disk, target, [&](Disk::File& file) { disk.Write(file, "new"); });
}

}  // namespace

TEST(FileInUseTest, AWorkbookOpenInASpreadsheetProgramIsNotWritten) {
    // Both owner-name forms for list.xlsx: a "~$" prefix, and a ".~lock." prefix with a "#"
    // suffix. Each gets a fresh folder.
    for (const std::string owner : {"~$list.xlsx", ".~lock.list.xlsx#"}) {
        SCOPED_TRACE(owner);
        TemporaryFolder folder;
        RealDisk disk;
        const fs::path target = TestFiles::Write(folder / "list.xlsx", "old");
        TestFiles::Write(folder / owner, "user,host");
        try {
            WriteNew(disk, target);
            ADD_FAILURE() << "written";
        } catch (const FileInUseError& error) {
            EXPECT_STREQ(error.what(), "The file 'list.xlsx' is open in another program. Close it there and try again.");
        }
        EXPECT_EQ(TestFiles::Read(target), "old");
        // Sorted to match the order Entries gives. The refused write must leave nothing else, such
        // as a temporary file, beside the target.
        std::vector<std::string> expected = {"list.xlsx", owner};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folder.Entries(), expected);

        // Closed: its owner file goes, and the write goes through.
        fs::remove(folder / owner);
        WriteNew(disk, target);
        EXPECT_EQ(TestFiles::Read(target), "new");
    }
}

TEST(FileInUseTest, OwnerFilesOfOtherNamesOrOfNoFileDoNotCount) {
    TemporaryFolder folder;
    RealDisk disk;
    const fs::path target = TestFiles::Write(folder / "list.xlsx", "old");
    TestFiles::Write(folder / "~$other.xlsx", "");
    TestFiles::Write(folder / ".~lock.list.xlsx.bak#", "");
    fs::create_directory(folder / "~$list.xlsx");  // a folder is no owner file
    EXPECT_NO_THROW(FileInUse::Require(disk, target));
    // A file that is not there yet is in no one's use, whatever lies beside it.
    TestFiles::Write(folder / "~$new.xlsx", "");
    EXPECT_NO_THROW(FileInUse::Require(disk, folder / "new.xlsx"));
}
