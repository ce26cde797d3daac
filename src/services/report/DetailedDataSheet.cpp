#include "services/report/DetailedDataSheet.h"

#include <optional>
#include <string>

#include "services/domain/DetailColumns.h"
#include "services/report/DetailRowOrder.h"
#include "services/report/ReportHeader.h"
#include "services/report/ReportRowText.h"

namespace {

double AmountOrZero(const OptionalAmount& amount) { return amount ? amount->ToDouble() : 0.0; }

void WriteRow(Xlsx::WorksheetWriter::RowCells& cells, const MergedRow& row) {
    using DetailColumns::NumberOf;
    using enum DetailColumn;
    cells.Text(NumberOf(SubOrderNo), TextOrEmpty(row.SubOrderNo));
    cells.Text(NumberOf(OrderDate), row.OrderDate ? row.OrderDate->ToIsoDate() : std::string());
    cells.Text(NumberOf(Sku), RowSku(row).View());
    cells.Text(NumberOf(Size), TextOrEmpty(row.CSV_Size));
    cells.Text(NumberOf(ReasonForCreditEntry), TextOrEmpty(row.CSV_ReasonForCreditEntry));
    cells.Number(NumberOf(Quantity), row.QuantityUsed);
    cells.Text(NumberOf(LiveOrderStatus), TextOrEmpty(row.XLSX_LiveOrderStatus));
    cells.Number(NumberOf(Claims), AmountOrZero(row.XLSX_Claims));
    cells.Number(NumberOf(FinalSettlementAmount), row.FinalSettlementAmount.ToDouble());
    cells.Number(NumberOf(ProductCost), row.ProductCost.ToDouble());
    cells.Number(NumberOf(Recovery), AmountOrZero(row.XLSX_Recovery));
    cells.Number(NumberOf(Profit), row.Profit.ToDouble());
}

}  // namespace

Xlsx::PivotCache& DetailedDataSheet::Add(Xlsx::WorkbookWriter& book, const std::vector<MergedRow>& rows) {
    Xlsx::WorksheetWriter& sheet = book.AddWorksheet("Detailed Data");
    Xlsx::PivotCache& cache = book.AddPivotCache(sheet);
    sheet.AutoFitColumns();
    ReportHeader::FreezeWithFilter(sheet);
    // Explicit widths win over the auto-fitted ones; 0 hides the reason column.
    sheet.SetColumnWidth(DetailColumns::NumberOf(DetailColumn::Sku), 43);
    sheet.SetColumnWidth(DetailColumns::NumberOf(DetailColumn::ReasonForCreditEntry), 0);
    ReportHeader::Write(sheet, DetailColumns::Headers);
    const std::vector<std::size_t> order = DetailRowOrder::Sort(rows);
    // The rows are made in chunks on several threads; each reads only its own report rows.
    sheet.WriteRows(2, order.size(), [&](std::size_t index, Xlsx::WorksheetWriter::RowCells& cells) {
        WriteRow(cells, rows[order[index]]);
    });
    return cache;
}
