// The report written on a failing disk: whichever write, fsync, rename, read or creation fails, the
// error names the report with the system's reason, a report already at that path is untouched
// (the new one goes beside it), nothing temporary is left, and writing again succeeds.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "platform/FaultyDisk.h"
#include "platform/xlsx/TemporaryFolder.h"
#include "platform/xlsx/read/WorkbookReader.h"
#include "services/report/OutputService.h"
#include "services/RowBuilders.h"

namespace fs = std::filesystem;

namespace {

// Enough order lines for the package to leave the writer's buffer several times, so that failures
// land mid-package and on the header patches too.
std::vector<MergedRow> ManyRows() {
    std::vector<MergedRow> rows;
    for (int i = 0; i < 25000; ++i) {
        MergedRow row;
        row.SubOrderNo = Kept(std::to_string(i * 7919 % 1000003) + "_" + std::to_string(i));
        row.OrderDate = DateTime::FromParts(2024, 1 + i % 12, 1 + i % 28);
        row.CSV_SKU = Kept("SKU-" + std::to_string(i % 997));
        row.CSV_Size = i % 2 ? "M" : "L";
        row.XLSX_LiveOrderStatus = i % 3 ? "Delivered" : "RTO";
        row.QuantityUsed = 1;
        row.FinalSettlementAmount = *Decimal::ParseInvariant(std::to_string(i % 1000) + ".25");
        row.ProductCost = *Decimal::ParseInvariant(std::to_string(i % 300));
        row.Profit = row.FinalSettlementAmount - row.ProductCost;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

TEST(ReportWorkbookDiskFailures, EveryFailureNamesTheReportAndLeavesTheOldFileAlone) {
    TemporaryFolder folder;
    const fs::path report = TestFiles::Write(folder / "Output" / "report.xlsx", "the previous report");
    const std::vector<MergedRow> rows = ManyRows();
    std::vector<SummaryGroup> groups(1);
    groups[0].Status = "Delivered";
    groups[0].Count = static_cast<int>(rows.size());
    const auto exportTo = [&](Disk& disk) {
        OutputService(disk).ExportToExcel(groups, Decimal(), Decimal(), Decimal(), rows, {{"x_1", std::nullopt}},
                                          report.string(), DateTime());
    };
    std::vector<FaultyDisk::Failure> failures(FaultyDisk::WriteFailures.begin(), FaultyDisk::WriteFailures.end());
    failures.push_back({FaultyDisk::Kind::Read, EIO});  // the sheets' scratch data, read back into the package
    for (const FaultyDisk::Failure& c : failures) {
        const int points = FaultyDisk::TryEveryFailurePoint(
            c, [&](FaultyDisk& disk) { FaultyDisk::ExpectFailureNaming(report, c.Error, [&] { exportTo(disk); }); },
            [&](const FaultyDisk& disk) {
                EXPECT_EQ(TestFiles::Read(report), "the previous report");
                if (disk.Failed()) {
                    EXPECT_EQ(TemporaryFolder::EntriesOf(folder / "Output"), std::vector<std::string>{"report.xlsx"});
                    return;
                }
                // The write that got through is a whole workbook, beside the previous report.
                EXPECT_EQ(TemporaryFolder::EntriesOf(folder / "Output"),
                          (std::vector<std::string>{"report.xlsx", "report_2.xlsx"}));
                EXPECT_EQ(WorkbookReader(folder / "Output" / "report_2.xlsx").Sheets().size(), 8u);
                fs::remove(folder / "Output" / "report_2.xlsx");
            });
        EXPECT_GT(points, 0);
        std::cout << "report write: " << points << " injected " << FaultyDisk::NameOf(c.Operation) << " failures\n";
    }
}
