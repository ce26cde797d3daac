/*
 * Adds the "Detailed Data" sheet with a header row, then one row per report row in DetailRowOrder
 * order, and returns a pivot cache over the sheet for the pivot sheets to build on.
 */
#include "services/DetailedDataSheet.h"

#include <optional>
#include <string>

#include "services/DetailRowOrder.h"
#include "services/ReportHeader.h"
#include "services/ReportRowText.h"

namespace {

// Absent claims and recovery amounts are written as 0.
double AmountOrZero(const OptionalAmount& amount) { return amount ? amount->ToDouble() : 0.0; }

// Writes columns 1 to 12 in the order of the header texts passed in Add, so a change to one needs
// the same change in the other.
void WriteRow(Xlsx::WorksheetWriter::RowCells& cells, const MergedRow& row) {
    cells.Text(1, TextOrEmpty(row.SubOrderNo));
    // Dates go in as ISO text, and as an empty string when absent.
    cells.Text(2, row.OrderDate ? row.OrderDate->ToIsoDate() : std::string());
    cells.Text(3, ReportSku(row));
    cells.Text(4, TextOrEmpty(row.CSV_Size));
    cells.Text(5, TextOrEmpty(row.CSV_ReasonForCreditEntry));
    cells.Number(6, row.QuantityUsed);
    cells.Text(7, TextOrEmpty(row.XLSX_LiveOrderStatus));
    cells.Number(8, AmountOrZero(row.XLSX_Claims));
    cells.Number(9, row.FinalSettlementAmount.ToDouble());
    cells.Number(10, row.ProductCost.ToDouble());
    cells.Number(11, AmountOrZero(row.XLSX_Recovery));
    cells.Number(12, row.Profit.ToDouble());
}

}  // namespace

Xlsx::PivotCache& DetailedDataSheet::Add(Xlsx::WorkbookWriter& book, const std::vector<MergedRow>& rows) {
    Xlsx::WorksheetWriter& sheet = book.AddWorksheet("Detailed Data");
    Xlsx::PivotCache& cache = book.AddPivotCache(sheet);
    sheet.AutoFitColumns();
    ReportHeader::FreezeWithFilter(sheet);
    // Explicit widths win over the auto-fitted ones; 0 hides the reason column.
    sheet.SetColumnWidth(3, 43);
    // Column 3 is SKU and column 5 is ReasonForCreditEntry; the hidden column still receives its
    // values in every row.
    sheet.SetColumnWidth(5, 0);
    ReportHeader::Write(sheet, {"SubOrderNo", "OrderDate", "SKU", "Size", "ReasonForCreditEntry", "Quantity",
                                "LiveOrderStatus", "Claims", "FinalSettlementAmount", "ProductCost", "Recovery",
                                "Profit"});
    // order[k] is the index of the row shown at position k; data starts on row 2, below the
    // header.
    const std::vector<std::size_t> order = DetailRowOrder::Sort(rows);
    // The rows are made in chunks on several threads; each reads only its own report rows.
    sheet.WriteRows(2, order.size(), [&](std::size_t index, Xlsx::WorksheetWriter::RowCells& cells) {
        WriteRow(cells, rows[order[index]]);
    });
    // OrderPivotSheet and similar callers build their pivot tables on this cache.
    return cache;
}
