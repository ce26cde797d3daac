/*
 * Adds the "Pivot Table" sheet with a title in cell A1 and, from row 3, a pivot table over the
 * detail sheet's cache, filtered by SKU and Size, with status, sub-order and reason as row fields.
 */
#include "services/OrderPivotSheet.h"

#include "services/ReportPivotLayout.h"

void OrderPivotSheet::Add(Xlsx::WorkbookWriter& book, Xlsx::PivotCache& detailCache) {
    Xlsx::WorksheetWriter& sheet = book.AddWorksheet("Pivot Table");
    sheet.SetText(1, 1, "Pivot Table: Count of SubOrderNo by LiveOrderStatus and ReasonForCreditEntry");
    Xlsx::PivotTable& pivot = sheet.AddPivotTable("PivotTable1", 3, 1, detailCache);
    // Field names must match the detail sheet's header texts, which name the cache's fields.
    pivot.AddReportFilter("SKU");
    pivot.AddReportFilter("Size");
    ReportPivotLayout::AddRowField(pivot, "LiveOrderStatus", true);
    ReportPivotLayout::AddRowField(pivot, "SubOrderNo", false);
    ReportPivotLayout::AddRowField(pivot, "ReasonForCreditEntry", true);
    ReportPivotLayout::AddDataFields(pivot, "", "");
    ReportPivotLayout::SetColumnWidths(sheet, {31, 31, 12, 22, 9});
}
