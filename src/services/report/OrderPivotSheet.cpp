/*
 * Adds the "Pivot Table" sheet over the detail sheet's pivot cache. It has a title in A1, and the
 * table from A3 has SKU and size filters, three row fields and the shared data fields and column
 * widths.
 */
#include "services/report/OrderPivotSheet.h"

#include "services/report/DetailColumns.h"
#include "services/report/ReportPivotLayout.h"

void OrderPivotSheet::Add(Xlsx::WorkbookWriter& book, Xlsx::PivotCache& detailCache) {
    Xlsx::WorksheetWriter& sheet = book.AddWorksheet("Pivot Table");
    sheet.SetText(1, 1, "Pivot Table: Count of SubOrderNo by LiveOrderStatus and ReasonForCreditEntry");
    // Placed at row 3, column A, leaving a blank row under the title.
    Xlsx::PivotTable& pivot = sheet.AddPivotTable("PivotTable1", 3, 1, detailCache);
    pivot.AddReportFilter(DetailColumns::FieldOf(DetailColumn::Sku));
    pivot.AddReportFilter(DetailColumns::FieldOf(DetailColumn::Size));
    ReportPivotLayout::AddRowField(pivot, DetailColumn::LiveOrderStatus, true);
    // Sub-order numbers are shown expanded, while status and reason are added collapsed.
    ReportPivotLayout::AddRowField(pivot, DetailColumn::SubOrderNo, false);
    ReportPivotLayout::AddRowField(pivot, DetailColumn::ReasonForCreditEntry, true);
    // Empty texts are passed as both the count and the sum number formats.
    ReportPivotLayout::AddDataFields(pivot, "", "");
    ReportPivotLayout::SetColumnWidths(sheet, {31, 31, 12, 22, 9});
}
