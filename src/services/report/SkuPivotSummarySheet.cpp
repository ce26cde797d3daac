/*
 * Adds a titled sheet whose pivot table sits at row 3, column 1 over the detail sheet's cache. It
 * nests SKU, size, sub-order, credit reason and status as row fields, the first four collapsed,
 * with the shared data fields and five column widths.
 */
#include "services/report/SkuPivotSummarySheet.h"

#include "services/report/DetailColumns.h"
#include "services/report/ReportPivotLayout.h"

void SkuPivotSummarySheet::Add(Xlsx::WorkbookWriter& book, Xlsx::PivotCache& detailCache) {
    Xlsx::WorksheetWriter& sheet = book.AddWorksheet("SKU Pivot Summary");
    sheet.SetText(1, 1, "SKU Pivot Summary");
    Xlsx::PivotTable& pivot = sheet.AddPivotTable("PivotTable2", 3, 1, detailCache);
    ReportPivotLayout::AddRowField(pivot, DetailColumn::Sku, true);
    ReportPivotLayout::AddRowField(pivot, DetailColumn::Size, true);
    ReportPivotLayout::AddRowField(pivot, DetailColumn::SubOrderNo, true);
    ReportPivotLayout::AddRowField(pivot, DetailColumn::ReasonForCreditEntry, true);
    ReportPivotLayout::AddRowField(pivot, DetailColumn::LiveOrderStatus, false);
    ReportPivotLayout::AddDataFields(pivot, "#,##0", "#,##0.00");
    ReportPivotLayout::SetColumnWidths(sheet, {60, 12, 12, 22, 9});
}
