/*
 * Tests PriceListBackup::KeepCopy, which writes the given bytes into a backup folder under the
 * price list's file name stamped with a time, on a real disk and on a FaultyDisk. Each test works
 * in its own temporary folder, which SetUp empties and creates and TearDown removes.
 */
#include "services/operations/PriceListBackup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/FaultyDisk.h"

namespace {

namespace fs = std::filesystem;

class PriceListBackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Naming the folder after the seed and the test name keeps each test's files apart, and
        // remove_all first clears anything an interrupted earlier run of the same test left.
        folder_ = fs::temp_directory_path() /
                  ("price_list_backup_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Reads the whole file in binary mode, so the bytes compare exactly with what was written.
    static std::string Content(const fs::path& file) {
        std::ifstream input(file, std::ios::binary);
        std::ostringstream text;
        text << input.rdbuf();
        return text.str();
    }

    fs::path folder_;
};

TEST_F(PriceListBackupTest, CopiesUnderAStampedNameWithoutOverwritingEarlierCopies) {
    const fs::path priceList = folder_ / "My Prices.v2.XLSX";
    const DateTime time = *DateTime::FromParts(2024, 6, 1, 9, 5, 7);
    const fs::path backups = folder_ / "Backup";

    RealDisk disk;
    std::ofstream(priceList, std::ios::binary) << "second";
    // All three calls share one time, so the stamps collide. The first copy takes the plain
    // stamped name and later copies get _2 and _3. The extension is lowercased while '.v2' stays
    // in the stem. Each copy holds the bytes passed in, not the list file's bytes, and the list
    // itself stays 'second'.
    const fs::path first = PriceListBackup::KeepCopy(disk, "first", priceList, backups, time);
    const fs::path second = PriceListBackup::KeepCopy(disk, "second", priceList, backups, time);
    const fs::path third = PriceListBackup::KeepCopy(disk, "second", priceList, backups, time);

    EXPECT_EQ(first, backups / "My Prices.v2_20240601_090507.xlsx");
    EXPECT_EQ(second, backups / "My Prices.v2_20240601_090507_2.xlsx");
    EXPECT_EQ(third, backups / "My Prices.v2_20240601_090507_3.xlsx");
    EXPECT_EQ(Content(first), "first");
    EXPECT_EQ(Content(second), "second");
    EXPECT_EQ(Content(priceList), "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(backups), fs::directory_iterator()), 3);
}

TEST_F(PriceListBackupTest, NameOutsideAsciiKeepsItsLetters) {
    const fs::path priceList = folder_ / FileSystem::PathFromUtf8("Price_\u0930\u093e.xlsx");
    RealDisk disk;
    PriceListBackup::KeepCopy(disk, "x", priceList, folder_ / "Backup", *DateTime::FromParts(2024, 6, 1, 9, 5, 7));
    const fs::directory_entry backup = *fs::directory_iterator(folder_ / "Backup");
    const std::u8string name = backup.path().filename().u8string();
    EXPECT_EQ(std::string(name.begin(), name.end()), "Price_\u0930\u093e_20240601_090507.xlsx");
}

TEST_F(PriceListBackupTest, FailedCopyLeavesNothingBehind) {
    const fs::path backups = folder_ / "Backup";
    FaultyDisk disk;
    // The first write fails with ENOSPC. The test expects DiskError and a backup folder that
    // exists but is empty, so a partly written copy must not remain.
    disk.FailAt(FaultyDisk::Kind::Write, 1, ENOSPC);
    EXPECT_THROW(PriceListBackup::KeepCopy(disk, "bytes", folder_ / "list.xlsx", backups, DateTime()), DiskError);
    EXPECT_TRUE(fs::is_empty(backups));
}

}  // namespace
