/*
 * Writes the "SKU Profit Analysis" sheet: column settings and the frozen, filtered header first,
 * then one row per built record from row 2, with the average selling price computed for each
 * record.
 */
#include "services/report/SkuProfitAnalysisSheet.h"

#include <cstdint>

#include "services/report/ReportHeader.h"
#include "services/report/SkuProfitAnalysis.h"

void SkuProfitAnalysisSheet::Add(Xlsx::WorkbookWriter& book, const ReportRows& rows) {
    Xlsx::WorksheetWriter& sheet = book.AddWorksheet("SKU Profit Analysis");
    sheet.AutoFitColumns();
    ReportHeader::FreezeWithFilter(sheet);
    sheet.SetColumnWidth(1, 43);
    ReportHeader::Write(sheet, {"SKU", "Size", "Total Orders", "Total Quantity", "Product Price Per Item",
                                "Average Selling Price Per Item", "Total Product Cost", "Total Settlement",
                                "Profit/Loss"});
    uint32_t line = 2;
    for (const SkuProfitRow& product : SkuProfitAnalysis::Build(rows)) {
        sheet.SetText(line, 1, product.SKU);
        sheet.SetText(line, 2, product.Size);
        sheet.SetNumber(line, 3, static_cast<double>(product.TotalOrders));
        sheet.SetNumber(line, 4, static_cast<double>(product.TotalQuantity));
        // The largest price among the product's rows, or 0 when none had one.
        sheet.SetNumber(line, 5, product.RealProductPrice.ToDouble());
        sheet.SetNumber(line, 6, SkuProfitAnalysis::AverageSellingPrice(product).ToDouble());
        sheet.SetNumber(line, 7, product.TotalProductCost.ToDouble());
        sheet.SetNumber(line, 8, product.TotalSettlement.ToDouble());
        sheet.SetNumber(line, 9, product.ProfitLoss.ToDouble());
        ++line;
    }
}
