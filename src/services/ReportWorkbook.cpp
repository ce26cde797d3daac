// OutputService::ExportToExcel: the six-sheet report workbook.
#include <cstdint>
#include <string>

#include "platform/Error.h"
#include "platform/xlsx/Workbook.h"
#include "services/DetailedDataSheet.h"
#include "services/MissingOrdersSheet.h"
#include "services/OrderPivotSheet.h"
#include "services/OutputService.h"
#include "services/SkuPivotSummarySheet.h"
#include "services/SkuProfitAnalysisSheet.h"
#include "services/SummarySheet.h"

namespace {

// Checked before anything is written, so an oversized report fails at once and leaves no file.
void RequireFitsSheet(const char* sheetName, std::size_t linesBelowHeader) {
    // The header takes the first row, so the lines below it may use the remaining MaxRows - 1.
    const std::size_t capacity = Xlsx::Worksheet::MaxRows - 1;
    if (linesBelowHeader <= capacity) return;
    // The message names the sheet, the lines it would need and the capacity, and is raised before
    // the workbook exists.
    throw ArgumentException("The report's sheet \"" + std::string(sheetName) + "\" would need " +
                            std::to_string(linesBelowHeader) + " rows below its header, but a worksheet holds at most " +
                            std::to_string(capacity) + ".");
}

}  // namespace

void OutputService::ExportToExcel(const std::vector<SummaryGroup>& groups, const Decimal& totalSettlement,
                                  const Decimal& totalProductCost, const Decimal& totalProfit,
                                  const std::vector<MergedRow>& rows,
                                  const std::vector<MissingOrderData>& missingOrders,
                                  const std::string& path) const {
    // The summary sheet needs one line per group and one more.
    RequireFitsSheet("Summary", groups.size() + 1);
    // The detail sheet and the missing-orders sheet need one line per entry.
    RequireFitsSheet("Detailed Data", rows.size());
    RequireFitsSheet("Missing Orders", missingOrders.size());

    // The workbook's temporary files go with it on every path out of here.
    Xlsx::Workbook book;
    SummarySheet::Add(book, groups, totalSettlement, totalProductCost, totalProfit);
    // The detail sheet returns the pivot cache the two pivot sheets below are built from, so it
    // must be added before them.
    Xlsx::PivotCache& detailCache = DetailedDataSheet::Add(book, rows);
    MissingOrdersSheet::Add(book, missingOrders);
    OrderPivotSheet::Add(book, detailCache);
    SkuProfitAnalysisSheet::Add(book, rows);
    SkuPivotSummarySheet::Add(book, detailCache);
    // path is used only here, after every sheet has been built.
    book.Save(path, disk_);
}
