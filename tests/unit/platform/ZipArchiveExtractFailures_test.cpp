// Unpacking an entry on a failing disk: whichever create, write, fsync or rename fails, the error
// names the workbook being unpacked with the system's reason, a file already there is untouched,
// nothing temporary is left, and unpacking again succeeds.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "platform/FaultyDisk.h"
#include "platform/ZipArchive.h"
#include "platform/xlsx/TemporaryFolder.h"
#include "platform/xlsx/TestWorkbook.h"

TEST(ZipArchiveExtractFailures, EveryFailureNamesTheTargetAndLeavesTheOldFileAlone) {
    TemporaryFolder folder;
    std::string content;
    for (int i = 0; content.size() < 300000; ++i) content += std::to_string(i * 2654435761u) + ",";
    WriteZip(folder / "a.zip", {{"111_pay.xlsx", content}});
    const std::filesystem::path out = folder / "out";
    std::filesystem::create_directories(out);
    const std::filesystem::path target = out / "111_pay.xlsx";
    std::ofstream(target) << "old";
    const ZipArchive archive(folder / "a.zip");
    for (const FaultyDisk::Failure& c : FaultyDisk::WriteFailures) {
        const int points = FaultyDisk::TryEveryFailurePoint(
            c,
            [&](FaultyDisk& disk) {
                FaultyDisk::ExpectFailureNaming(target, c.Error, [&] { archive.ExtractTo(0, target, disk); });
            },
            [&](const FaultyDisk& disk) {
                EXPECT_EQ(TemporaryFolder::EntriesOf(out), std::vector<std::string>{"111_pay.xlsx"});
                if (disk.Failed()) {
                    EXPECT_EQ(ReadFileBytes(target), "old");
                }
            });
        EXPECT_GT(points, 0);
        std::cout << "unpacking: " << points << " injected " << FaultyDisk::NameOf(c.Operation) << " failures\n";
        EXPECT_TRUE(ReadFileBytes(target) == content);
        std::ofstream(target) << "old";
    }
}
