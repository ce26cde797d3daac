// The report workbook read back through the project's own reader: every cell of the table sheets,
// texts kept as text cells. Styles, widths, pivot tables and the failures are checked with real
// spreadsheet software in the interop test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "platform/xlsx/read/WorkbookReader.h"
#include "platform/xlsx/write/WrittenPackage.h"
#include "services/CapturingConsole.h"
#include "services/report/OutputService.h"
#include "platform/Disk.h"
#include "RecordingProgressLine.h"
#include "services/RowBuilders.h"

namespace {

namespace fs = std::filesystem;
using Cell = std::variant<std::string, double>;
using Rows = std::vector<std::vector<Cell>>;

// The parse result is dereferenced unchecked, so every text passed here must be a valid invariant
// number.
Decimal Amount(const char* text) { return *Decimal::ParseInvariant(text); }

// Each test writes under a folder of its own in the system temp folder, removed before the test
// and after it, so files from an earlier run cannot affect the checks.
class ReportWorkbook : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time from sharing a folder.
        folder_ = fs::temp_directory_path() / ("report-test-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Every used row of the sheet as wide as the widest, each cell a text or a number; cells never
    // written and empty texts both read as "".
    static Rows ReadSheet(const fs::path& path, const std::string& sheet) {
        WorkbookReader book(path);
        Rows rows;
        book.ReadUsedRows(*book.FindWorksheet(sheet), [&rows](const SheetRow& row) {
            std::vector<Cell> cells;
            for (const SheetCell& cell : row.Cells) {
                // Pads with empty texts up to the cell's one-based column, so a cell in column 3
                // after one in column 1 leaves "" in column 2; cells arriving in rising column
                // order each land at their own index.
                cells.resize(cell.Column - 1, std::string());
                if (cell.Kind == SheetCell::ValueKind::Number) cells.emplace_back(cell.Number);
                else if (cell.Kind == SheetCell::ValueKind::Text) cells.emplace_back(cell.Content);
                else ADD_FAILURE() << "unexpected cell kind in row " << row.Number;
            }
            // Rows are padded the same way: row 4 after row 1 resizes to 3 and pushes, adding two
            // empty rows that are widened below.
            rows.resize(row.Number - 1);
            rows.push_back(std::move(cells));
        });
        std::size_t width = 0;
        for (const auto& row : rows) width = std::max(width, row.size());
        // Widening every row to the widest makes the compare independent of trailing empty cells.
        for (auto& row : rows) row.resize(width, std::string());
        return rows;
    }

    fs::path folder_;
};

// Every row gets size M and quantity one, and Profit is settlement minus cost.
MergedRow Row(const char* id, std::optional<DateTime> date, std::optional<std::string> sku,
              std::optional<std::string> status, const char* settlement, const char* cost) {
    MergedRow row;
    row.SubOrderNo = id;
    row.OrderDate = date;
    row.CSV_SKU = Kept(sku);
    row.CSV_Size = "M";
    row.XLSX_LiveOrderStatus = Kept(status);
    row.QuantityUsed = 1;
    row.FinalSettlementAmount = Amount(settlement);
    row.ProductCost = Amount(cost);
    row.Profit = row.FinalSettlementAmount - row.ProductCost;
    return row;
}

}  // namespace

TEST_F(ReportWorkbook, WritesEveryTableCellAsTextOrNumber) {
    std::vector<SummaryGroup> groups(2);
    groups[0].Status = "Delivered";
    groups[0].Count = 2;
    groups[0].TotalFinalSettlement = Amount("0.1");
    groups[1].Count = 1;  // no status: an empty cell
    groups[1].TotalProfit = Amount("-5");

    std::vector<MergedRow> rows = {
        Row("B_1", DateTime::FromParts(2024, 3, 5, 18, 30), "=1+2", "Shipped", "300.10", "100"),
        Row("A_1", DateTime::FromParts(2024, 3, 9), "12345", "delivered", "0.1", "0"),
        Row("C_1", std::nullopt, std::nullopt, std::nullopt, "10", "20"),
    };
    rows[1].XLSX_Claims = Amount("-2.5");
    rows[1].XLSX_Recovery = Amount("7");
    rows[1].CSV_ReasonForCreditEntry = "DELIVERED";
    rows[1].ProductPrice = Amount("0");
    rows[2].XLSX_SupplierSKU = "SUP-9";
    rows[2].CSV_Size = std::nullopt;
    const std::vector<MissingOrderData> missing = {{"x_1", std::nullopt}, {std::nullopt, "RTO"}};
    const fs::path path = folder_ / "Output" / "report.xlsx";

    RealDisk disk;
    OutputService(disk).ExportToExcel(groups, Amount("1.5"), Amount("2"), Amount("3.25"), rows, missing, path.string(),
                                      DateTime());

    // The Grand Total row takes the three amounts passed to ExportToExcel (1.5, 2, 3.25), not sums
    // of the groups, which would give 0.1 for settlement.
    EXPECT_EQ(ReadSheet(path, "Summary"), (Rows{
        {"Live Order Status", "Total Orders", "Total Settlement", "Total Product Cost", "Profit"},
        {"Delivered", 2.0, 0.1, 0.0, 0.0},
        {"", 1.0, 0.0, 0.0, -5.0},
        {"Grand Total", 3.0, 1.5, 2.0, 3.25},
    }));
    // A_1 leads because its delivered status outranks Shipped, and C_1 with no status comes last;
    // the date is written as text without its time, and "=1+2" and "12345" stay text cells.
    EXPECT_EQ(ReadSheet(path, "Detailed Data"), (Rows{
        {"SubOrderNo", "OrderDate", "SKU", "Size", "ReasonForCreditEntry", "Quantity", "LiveOrderStatus", "Claims",
         "FinalSettlementAmount", "ProductCost", "Recovery", "Profit"},
        {"A_1", "2024-03-09", "12345", "M", "DELIVERED", 1.0, "delivered", -2.5, 0.1, 0.0, 7.0, 0.1},
        {"B_1", "2024-03-05", "=1+2", "M", "", 1.0, "Shipped", 0.0, 300.1, 100.0, 0.0, 200.1},
        {"C_1", "", "SUP-9", "", "", 1.0, "", 0.0, 10.0, 20.0, 0.0, -10.0},
    }));
    // An absent ID or reason becomes an empty cell.
    EXPECT_EQ(ReadSheet(path, "Missing Orders"), (Rows{
        {"Missing Order ID", "Reason For Credit Entry"},
        {"x_1", ""},
        {"", "RTO"},
    }));
    // Products keep the rows' input order (B_1, A_1, C_1), since each has one order; the average
    // selling price is the settlement over a quantity of one, and C_1 falls back to its supplier
    // SKU with an empty size.
    EXPECT_EQ(ReadSheet(path, "SKU Profit Analysis"), (Rows{
        {"SKU", "Size", "Total Orders", "Total Quantity", "Product Price Per Item", "Average Selling Price Per Item",
         "Total Product Cost", "Total Settlement", "Profit/Loss"},
        {"=1+2", "M", 1.0, 1.0, 0.0, 300.1, 100.0, 300.1, 200.1},
        {"12345", "M", 1.0, 1.0, 0.0, 0.1, 0.0, 0.1, 0.1},
        {"SUP-9", "", 1.0, 1.0, 0.0, 10.0, 20.0, 10.0, -10.0},
    }));
    // Only each pivot sheet's title is a plain cell that this reader returns.
    EXPECT_EQ(ReadSheet(path, "Pivot Table"),
              (Rows{{"Pivot Table: Count of SubOrderNo by LiveOrderStatus and ReasonForCreditEntry"}}));
    EXPECT_EQ(ReadSheet(path, "SKU Pivot Summary"), (Rows{{"SKU Pivot Summary"}}));
}

// The first six sheets' cells have the style numbers they would have without the later sheets: the
// styles only those bring (a percentage) are numbered after all of theirs, the Summary's total row
// (completed last) included.
TEST_F(ReportWorkbook, LaterSheetsStylesAreNumberedAfterTheFirstSixSheets) {
    std::vector<SummaryGroup> groups(1);
    groups[0].Status = "Return";
    const std::vector<MergedRow> rows = {Row("A_1", DateTime::FromParts(2024, 3, 9), "S", "Return", "1", "0"),
                                         Row("B_1", DateTime::FromParts(2024, 4, 9), "T", "Shipped", "2", "0")};
    const fs::path path = folder_ / "report.xlsx";
    RealDisk disk;
    OutputService(disk).ExportToExcel(groups, Amount("0"), Amount("0"), Amount("0"), rows, {}, path.string(), DateTime());

    // Reads the package's raw sheet parts, so the style numbers can be taken straight from the
    // XML.
    const WrittenPackage package(path);
    const auto stylesOf = [&](int first, int last) {
        std::set<int> styles;
        const std::string style = " s=\"";
        for (int sheet = first; sheet <= last; ++sheet) {
            const std::string xml = package.Part("xl/worksheets/sheet" + std::to_string(sheet) + ".xml");
            // Searching again from at + 1 finds each s=" attribute in turn, and stoi reads the
            // digits that follow it.
            for (auto at = xml.find(style); at != std::string::npos; at = xml.find(style, at + 1)) {
                styles.insert(std::stoi(xml.substr(at + style.size())));
            }
        }
        return styles;
    };
    const std::set<int> firstSix = stylesOf(1, 6);
    std::set<int> laterOnly = stylesOf(7, 8);
    // Removes the styles the first six sheets share, leaving those used only by the last two.
    for (int style : firstSix) laterOnly.erase(style);
    ASSERT_FALSE(laterOnly.empty()) << "the rates bring a style of their own";
    // The smallest style used only later must exceed every style the first six sheets use.
    EXPECT_LT(*firstSix.rbegin(), *laterOnly.begin());
}

TEST_F(ReportWorkbook, ShowsEachSheetAndItsRowsOnTheStatusLineThenSaving) {
    CapturingConsole console;
    RecordingProgressLine progress;
    console.ReportProgressTo(progress);
    // Detailed Data reports its five rows plus the header, and Missing Orders its two rows plus
    // the header.
    const std::vector<MergedRow> rows(5, Row("A_1", DateTime::FromParts(2024, 3, 9), "S", "Shipped", "1", "0"));
    const std::vector<MissingOrderData> missing(2, {"x_1", std::nullopt});

    RealDisk disk;
    OutputService(disk).ExportToExcel({}, Amount("0"), Amount("0"), Amount("0"), rows, missing,
                                      (folder_ / "report.xlsx").string(), DateTime());

    EXPECT_EQ(progress.Steps, (std::vector<std::string>{
        "Writing the report, sheet \"Summary\" (0 rows)", "Writing the report, sheet \"Detailed Data\" (6 rows)",
        "Writing the report, sheet \"Missing Orders\" (3 rows)", "Writing the report, sheet \"Pivot Table\" (0 rows)",
        "Writing the report, sheet \"SKU Profit Analysis\" (0 rows)",
        "Writing the report, sheet \"SKU Pivot Summary\" (0 rows)",
        "Writing the report, sheet \"Returns by Product\" (0 rows)",
        "Writing the report, sheet \"Monthly Trend\" (0 rows)", "Writing the report, saving"}));
    // At least those nine rows, as rows written on other sheets may be counted as well.
    EXPECT_GE(progress.Rows, 6 + 3) << "every row written is counted";
}
