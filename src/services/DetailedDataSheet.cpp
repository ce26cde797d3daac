#include "services/DetailedDataSheet.h"

#include <cstdint>
#include <optional>
#include <string>

#include "services/DetailRowOrder.h"
#include "services/ReportHeader.h"
#include "services/ReportRowText.h"

namespace {

double AmountOrZero(const OptionalAmount& amount) { return amount ? amount->ToDouble() : 0.0; }

void WriteRow(Xlsx::Worksheet& sheet, uint32_t line, const MergedRow& row) {
    sheet.SetText(line, 1, TextOrEmpty(row.SubOrderNo));
    sheet.SetText(line, 2, row.OrderDate ? row.OrderDate->ToIsoDate() : std::string());
    sheet.SetText(line, 3, ReportSku(row));
    sheet.SetText(line, 4, TextOrEmpty(row.CSV_Size));
    sheet.SetText(line, 5, TextOrEmpty(row.CSV_ReasonForCreditEntry));
    sheet.SetNumber(line, 6, row.QuantityUsed);
    sheet.SetText(line, 7, TextOrEmpty(row.XLSX_LiveOrderStatus));
    sheet.SetNumber(line, 8, AmountOrZero(row.XLSX_Claims));
    sheet.SetNumber(line, 9, row.FinalSettlementAmount.ToDouble());
    sheet.SetNumber(line, 10, row.ProductCost.ToDouble());
    sheet.SetNumber(line, 11, AmountOrZero(row.XLSX_Recovery));
    sheet.SetNumber(line, 12, row.Profit.ToDouble());
}

}  // namespace

Xlsx::PivotCache& DetailedDataSheet::Add(Xlsx::Workbook& book, const std::vector<MergedRow>& rows) {
    Xlsx::Worksheet& sheet = book.AddWorksheet("Detailed Data");
    Xlsx::PivotCache& cache = book.AddPivotCache(sheet);
    sheet.AutoFitColumns();
    ReportHeader::FreezeWithFilter(sheet);
    // Explicit widths win over the auto-fitted ones; 0 hides the reason column.
    sheet.SetColumnWidth(3, 43);
    sheet.SetColumnWidth(5, 0);
    ReportHeader::Write(sheet, {"SubOrderNo", "OrderDate", "SKU", "Size", "ReasonForCreditEntry", "Quantity",
                                "LiveOrderStatus", "Claims", "FinalSettlementAmount", "ProductCost", "Recovery",
                                "Profit"});
    uint32_t line = 2;
    for (std::size_t index : DetailRowOrder::Sort(rows)) WriteRow(sheet, line++, rows[index]);
    return cache;
}
