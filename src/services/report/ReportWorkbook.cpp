// OutputService::ExportToExcel: the report workbook.
#include <cstdint>
#include <string>

#include "platform/Console.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/xlsx/SheetLimits.h"
#include "platform/xlsx/write/WorkbookWriter.h"
#include "services/report/DetailedDataSheet.h"
#include "services/report/MissingOrdersSheet.h"
#include "services/report/MonthlyTrendSheet.h"
#include "services/report/OrderPivotSheet.h"
#include "services/report/OutputService.h"
#include "services/report/ReturnsByProductSheet.h"
#include "services/report/SkuPivotSummarySheet.h"
#include "services/report/SkuProfitAnalysisSheet.h"
#include "services/report/SummarySheet.h"

namespace {

// Checked before anything is written, so an oversized report fails at once and leaves no file.
void RequireFitsSheet(const char* sheetName, std::size_t linesBelowHeader) {
    const std::size_t capacity = Xlsx::MaxRows - 1;
    if (linesBelowHeader <= capacity) return;
    throw ArgumentException("The report's sheet \"" + std::string(sheetName) + "\" would need " +
                            std::to_string(linesBelowHeader) + " rows below its header, but a worksheet holds at most " +
                            std::to_string(capacity) + ".");
}

// Shows the sheet being written on the status line, with the rows it will have when known (0: not).
void ShowSheet(const char* sheetName, std::size_t rows) {
    Console::Current().Progress().BeginRows("Writing the report, sheet \"" + std::string(sheetName) + "\"", rows);
}

}  // namespace

std::string OutputService::ExportToExcel(const std::vector<SummaryGroup>& groups, const Decimal& totalSettlement,
                                         const Decimal& totalProductCost, const Decimal& totalProfit,
                                         const ReportRows& rows,
                                         const std::vector<MissingOrderData>& missingOrders,
                                         const std::string& path, const DateTime& createdUtc) const {
    RequireFitsSheet("Summary", groups.size() + 1);
    RequireFitsSheet("Detailed Data", rows.size());
    RequireFitsSheet("Missing Orders", missingOrders.size());

    // The workbook's scratch files go with it on every path out of here.
    Xlsx::WorkbookWriter book(FileSystem::PathFromUtf8(path), disk_);
    book.SetCreated(createdUtc);
    ShowSheet("Summary", 0);
    SummarySheet::Add(book, groups, totalSettlement, totalProductCost, totalProfit);
    ShowSheet("Detailed Data", rows.size() + 1);
    Xlsx::PivotCache& detailCache = DetailedDataSheet::Add(book, rows);
    ShowSheet("Missing Orders", missingOrders.size() + 1);
    MissingOrdersSheet::Add(book, missingOrders);
    ShowSheet("Pivot Table", 0);
    OrderPivotSheet::Add(book, detailCache);
    ShowSheet("SKU Profit Analysis", 0);
    SkuProfitAnalysisSheet::Add(book, rows);
    ShowSheet("SKU Pivot Summary", 0);
    SkuPivotSummarySheet::Add(book, detailCache);
    // The six sheets above number their cell styles first, as they would alone, whatever formats
    // the sheets after them bring.
    book.FinishSheets();
    ShowSheet("Returns by Product", 0);
    ReturnsByProductSheet::Add(book, rows);
    ShowSheet("Monthly Trend", 0);
    MonthlyTrendSheet::Add(book, rows);
    Console::Current().Progress().Begin("Writing the report, saving");
    const std::filesystem::path written = book.SaveAsNew();
    const std::u8string text = written.u8string();
    return std::string(text.begin(), text.end());
}
