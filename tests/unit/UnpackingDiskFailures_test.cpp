// Payment archives unpacked on a failing disk: whichever creation, write, fsync or rename fails,
// the archive's error line names the workbook with the system's reason, the archive is kept, a
// workbook being replaced is old or new and whole, nothing temporary is left, and the next start
// unpacks everything. An archive another copy of the program deleted meanwhile is no error.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Program.h"
#include "TestFiles.h"
#include "platform/FaultyDisk.h"
#include "platform/BufferedConsole.h"
#include "platform/xlsx/TemporaryFolder.h"
#include "platform/xlsx/TestWorkbook.h"

namespace fs = std::filesystem;

namespace {

// Content that takes several of the unpacking's writes.
std::string Content(const std::string& label, size_t size) {
    std::string content;
    for (size_t i = 0; content.size() < size; ++i) content += label + std::to_string(i * 7919 % 100003) + ",";
    return content;
}

}  // namespace

TEST(UnpackingDiskFailures, EveryFailureKeepsTheArchiveAndLeavesOldOrNewWorkbooks) {
    TemporaryFolder folder;
    const std::string oldBook = "the workbook as it was", newBook = Content("new", 300000), other = Content("o", 5000);
    const auto prepare = [&] {
        fs::remove_all(folder.Path());
        TestFiles::Write(folder / "111_jan.xlsx", oldBook);
        WriteZip(folder / "statements.zip", {{"2024/111_jan.xlsx", newBook}, {"2024/111_feb.xlsx", other}});
    };
    for (const FaultyDisk::Failure failure : {FaultyDisk::Failure{FaultyDisk::Kind::Create, EACCES},
                                              FaultyDisk::Failure{FaultyDisk::Kind::Write, ENOSPC},
                                              FaultyDisk::Failure{FaultyDisk::Kind::Sync, EIO},
                                              FaultyDisk::Failure{FaultyDisk::Kind::Rename, EXDEV}}) {
        const char* kind = FaultyDisk::NameOf(failure.Operation);
        const int points = FaultyDisk::ForEachFailurePoint(failure, [&](FaultyDisk& disk, int nth) {
            SCOPED_TRACE(std::string(kind) + " " + std::to_string(nth));
            prepare();
            BufferedConsole console("");
            Console::SetCurrent(&console);
            Program::ExtractZipFiles(disk, folder.Path().string());
            Console::SetCurrent(nullptr);
            if (!disk.Failed()) {
                EXPECT_EQ(TemporaryFolder::EntriesOf(folder.Path()), (std::vector<std::string>{"111_feb.xlsx", "111_jan.xlsx"}));
                return;
            }
            // The failing workbook is named with the reason; the archive is kept, nothing partial is left.
            const std::string jan = TestFiles::Read(folder / "111_jan.xlsx");
            EXPECT_TRUE(jan == oldBook || jan == newBook) << jan.size() << " bytes";
            const std::string failed = jan == newBook ? "111_feb.xlsx" : "111_jan.xlsx";
            EXPECT_NE(console.Output().find("Error extracting statements.zip: Could not write the file '" +
                                            (folder / failed).string() + "': " + std::strerror(failure.Error) + "\n"),
                      std::string::npos)
                << console.Output();
            EXPECT_EQ(TemporaryFolder::EntriesOf(folder.Path()), (std::vector<std::string>{"111_jan.xlsx", "statements.zip"}));

            // The next start, on a sound disk.
            RealDisk sound;
            BufferedConsole again("");
            Console::SetCurrent(&again);
            Program::ExtractZipFiles(sound, folder.Path().string());
            Console::SetCurrent(nullptr);
            EXPECT_EQ(TemporaryFolder::EntriesOf(folder.Path()), (std::vector<std::string>{"111_feb.xlsx", "111_jan.xlsx"}));
            EXPECT_EQ(TestFiles::Read(folder / "111_jan.xlsx"), newBook);
            EXPECT_EQ(TestFiles::Read(folder / "111_feb.xlsx"), other);
        });
        EXPECT_GT(points, 0);
        std::cout << "unpacking: " << points << " injected " << kind << " failures\n";
    }
}

TEST(UnpackingDiskFailures, AnArchiveAnotherCopyDeletedFirstIsNoError) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows deletes no archive this copy has open";
#endif
    TemporaryFolder folder;
    WriteZip(folder / "statements.zip", {{"111_jan.xlsx", "the statement"}});
    FaultyDisk disk;
    // Two copies started at once: the other one deletes the archive while this one unpacks it.
    disk.BeforeNextRename([&] { fs::remove(folder / "statements.zip"); });
    BufferedConsole console("");
    Console::SetCurrent(&console);
    Program::ExtractZipFiles(disk, folder.Path().string());
    Console::SetCurrent(nullptr);
    EXPECT_EQ(console.Output(), "Found ZIP file: statements.zip\nExtracted: 111_jan.xlsx\n");
    EXPECT_EQ(TemporaryFolder::EntriesOf(folder.Path()), std::vector<std::string>{"111_jan.xlsx"});
}
