// The price list update against a failing disk and against other programs: whatever fails, the
// price list and its backups are the old or the new file, whole, a backup is kept only of a list
// that was replaced, nothing temporary is left, the console says what went wrong with which file,
// and the next run completes the list.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "platform/FaultyDisk.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "platform/BufferedConsole.h"
#include "platform/xlsx/TemporaryFolder.h"
#include "services/operations/PriceListLock.h"
#include "services/operations/ProfitCalculationService.h"

namespace fs = std::filesystem;

namespace {

const std::string Failed = "An error occurred while updating the product price list: ";

class PriceListUpdateTest : public testing::Test {
protected:
    PriceListUpdateTest() {
        FileSystem::SetBaseDirectory(base_.Path());
        TestFiles::Write(base_ / "Input/Order Files/Orders_111.csv", "SKU,Size\nB,L\nA,M\n");
        fs::create_directories(base_ / "Data");
        RealDisk disk;
        // The list after a successful update; the writer's output depends only on the rows.
        ProfitCalculationService(disk).WriteProductPriceXlsx(List().string(), {{"A", "M", Decimal()}, {"B", "L", Decimal()}});
        newBytes_ = TestFiles::Read(List());
        ProfitCalculationService(disk).WriteProductPriceXlsx(List().string(), {{"A", "M", Decimal()}});
        oldBytes_ = TestFiles::Read(List());
    }
    ~PriceListUpdateTest() override { FileSystem::SetBaseDirectory({}); }

    fs::path List() const { return base_ / "Data" / "ProductPrice.xlsx"; }

    // Runs menu option 2 on `disk`; its console output.
    static std::string Update(Disk& disk) {
        BufferedConsole console("k");
        Console::SetCurrent(&console);
        ProfitCalculationService(disk).UpdateProductPriceList();
        Console::SetCurrent(nullptr);
        return console.Output();
    }

    // The folder's entries other than the lock file and the backup folder: a temporary file left
    // behind shows here.
    std::vector<std::string> Leftovers(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const std::string& name : TemporaryFolder::EntriesOf(folder)) {
            if (name != PriceListLock::FileName && name != "Backup" && name != "ProductPrice.xlsx") names.push_back(name);
        }
        return names;
    }

    // Every backup holds exactly the old list; returns how many there are.
    size_t CheckBackups() const {
        if (!fs::exists(base_ / "Data/Backup")) return 0;
        size_t count = 0;
        for (const std::string& name : TemporaryFolder::EntriesOf(base_ / "Data/Backup")) {
            EXPECT_EQ(name.substr(0, 13), "ProductPrice_") << "not a backup: " << name;
            EXPECT_TRUE(TestFiles::Read(base_ / "Data/Backup" / name) == oldBytes_) << name;
            ++count;
        }
        return count;
    }

    TemporaryFolder base_;
    std::string oldBytes_;
    std::string newBytes_;
};

}  // namespace

// Each operation of one kind fails in turn, first the 1st, then the 2nd, ..., until the update
// gets through without meeting the failure.
TEST_F(PriceListUpdateTest, EveryInjectedFailureLeavesTheOldOrNewListAndTheNextRunCompletesIt) {
    std::vector<FaultyDisk::Failure> cases(FaultyDisk::WriteFailures.begin(), FaultyDisk::WriteFailures.end());
    cases.push_back({FaultyDisk::Kind::Read, EIO});
    for (const FaultyDisk::Failure& c : cases) {
        std::string output;
        const int points = FaultyDisk::TryEveryFailurePoint(
            c, [&](FaultyDisk& disk) { output = Update(disk); },
            [&](const FaultyDisk& disk) {
                const std::string list = TestFiles::Read(List());
                EXPECT_TRUE(list == oldBytes_ || list == newBytes_);
                EXPECT_EQ(Leftovers(base_ / "Data"), std::vector<std::string>{});
                const size_t backups = CheckBackups();
                if (!disk.Failed()) {
                    EXPECT_NE(output.find("Successfully added 1 new entries"), std::string::npos) << output;
                    EXPECT_TRUE(list == newBytes_);
                    EXPECT_EQ(backups, 1u);
                    return;
                }
                // A backup is kept only of a list that was replaced.
                EXPECT_EQ(backups, list == newBytes_ ? 1u : 0u);
                // The message names the list or its backup, with the system's reason.
                const size_t at = output.find(Failed);
                ASSERT_NE(at, std::string::npos) << output;
                const std::string message = output.substr(at + Failed.size(), output.find('\n', at) - at - Failed.size());
                EXPECT_NE(message.find("'" + (base_ / "Data").string()), std::string::npos) << message;
                EXPECT_NE(message.find(".xlsx': " + std::string(std::strerror(c.Error))), std::string::npos) << message;
                EXPECT_EQ(message.find("/."), std::string::npos) << "names a temporary file: " << message;
                EXPECT_EQ(output.find("Successfully added"), std::string::npos) << output;

                // The next run, on a sound disk, completes the list from what the failed one left.
                RealDisk real;
                const std::string next = Update(real);
                EXPECT_TRUE(TestFiles::Read(List()) == newBytes_) << next;
                EXPECT_EQ(Leftovers(base_ / "Data"), std::vector<std::string>{});
                TestFiles::Write(List(), oldBytes_);
                fs::remove_all(base_ / "Data/Backup");
            });
        fs::remove_all(base_ / "Data/Backup");
        TestFiles::Write(List(), oldBytes_);
        std::cout << "price list update: " << points << " injected " << FaultyDisk::NameOf(c.Operation) << " failures\n";
        EXPECT_GT(points, 0);
    }
}

// A spreadsheet program saves the list after the update read it: whether it replaced the file or
// rewrote it in place (same size, same time), the update writes nothing over it, says so, and the
// next run adds the rows to the saved list.
TEST_F(PriceListUpdateTest, AListChangedAfterItWasReadIsNotOverwritten) {
    RealDisk real;
    ProfitCalculationService(real).WriteProductPriceXlsx(List().string(), {{"C", "S", Decimal()}});
    const std::string savedBytes = TestFiles::Read(List());
    ASSERT_EQ(savedBytes.size(), oldBytes_.size());
    const auto saveByRename = [&] {
        TestFiles::Write(base_ / "Data/saved.tmp", savedBytes);
        fs::rename(base_ / "Data/saved.tmp", List());
    };
    const auto saveInPlace = [&] {
        const fs::file_time_type before = fs::last_write_time(List());
        std::ofstream(List(), std::ios::binary | std::ios::in | std::ios::out) << savedBytes;
        fs::last_write_time(List(), before);
    };
    for (const auto& save : {std::function<void()>(saveByRename), std::function<void()>(saveInPlace)}) {
        TestFiles::Write(List(), oldBytes_);
        FaultyDisk disk;
        disk.BeforeNextRename(save);  // lands while the backup is being written
        const std::string output = Update(disk);
        EXPECT_NE(output.find("\nThe product price file ProductPrice.xlsx was changed by another program while it was "
                              "being updated, so the new entries were not saved. Run option 2 again to add them.\n"
                              "Press any key to return to the main menu.\n"),
                  std::string::npos)
            << output;
        EXPECT_EQ(output.find("Successfully added"), std::string::npos);
        EXPECT_TRUE(TestFiles::Read(List()) == savedBytes);
        EXPECT_EQ(CheckBackups(), 0u);  // the list was not replaced
        EXPECT_EQ(Leftovers(base_ / "Data"), std::vector<std::string>{});

        const std::string next = Update(real);
        EXPECT_NE(next.find("Found 2 new SKU/Size combinations"), std::string::npos) << next;
        fs::remove_all(base_ / "Data/Backup");
    }
}

// Another copy of the program holds the list: this one waits briefly, says so and changes nothing.
TEST_F(PriceListUpdateTest, AListLockedByAnotherCopyIsLeftAlone) {
    std::string output;
    {
        FileLock held(base_ / "Data" / PriceListLock::FileName);
        ASSERT_EQ(held.TryLock(), FileLock::Attempt::Locked);
        RealDisk disk;
        output = Update(disk);
    }
    EXPECT_EQ(output, "=== Update Product Price List ===\nThe product price file is being updated by another copy of "
                      "this program, so nothing was changed. Run option 2 again when it has finished.\n"
                      "Press any key to return to the main menu.\nk");
    EXPECT_TRUE(TestFiles::Read(List()) == oldBytes_);
    EXPECT_FALSE(fs::exists(base_ / "Data/Backup"));
}
