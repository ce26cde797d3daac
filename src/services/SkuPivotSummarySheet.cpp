/*
 * Adds the "SKU Pivot Summary" sheet: a title in row 1 and, from row 3, a pivot over the detail
 * cache grouped by SKU, size, sub-order, credit reason and live status.
 */
#include "services/SkuPivotSummarySheet.h"

#include "services/ReportPivotLayout.h"

void SkuPivotSummarySheet::Add(Xlsx::WorkbookWriter& book, Xlsx::PivotCache& detailCache) {
    Xlsx::WorksheetWriter& sheet = book.AddWorksheet("SKU Pivot Summary");
    sheet.SetText(1, 1, "SKU Pivot Summary");
    Xlsx::PivotTable& pivot = sheet.AddPivotTable("PivotTable2", 3, 1, detailCache);
    ReportPivotLayout::AddRowField(pivot, "SKU", true);
    ReportPivotLayout::AddRowField(pivot, "Size", true);
    ReportPivotLayout::AddRowField(pivot, "SubOrderNo", true);
    ReportPivotLayout::AddRowField(pivot, "ReasonForCreditEntry", true);
    // The innermost field, LiveOrderStatus, is the only one left expanded.
    ReportPivotLayout::AddRowField(pivot, "LiveOrderStatus", false);
    ReportPivotLayout::AddDataFields(pivot, "#,##0", "#,##0.00");
    // Widths for columns A to E, in that order.
    ReportPivotLayout::SetColumnWidths(sheet, {60, 12, 12, 22, 9});
}
