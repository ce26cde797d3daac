#include "services/OrderPivotSheet.h"

#include "services/DetailColumns.h"
#include "services/ReportPivotLayout.h"

void OrderPivotSheet::Add(Xlsx::Workbook& book, Xlsx::PivotCache& detailCache) {
    Xlsx::Worksheet& sheet = book.AddWorksheet("Pivot Table");
    sheet.SetText(1, 1, "Pivot Table: Count of SubOrderNo by LiveOrderStatus and ReasonForCreditEntry");
    Xlsx::PivotTable& pivot = sheet.AddPivotTable("PivotTable1", 3, 1, detailCache);
    pivot.AddReportFilter(DetailColumns::Sku);
    pivot.AddReportFilter(DetailColumns::Size);
    ReportPivotLayout::AddRowField(pivot, DetailColumns::LiveOrderStatus, true);
    ReportPivotLayout::AddRowField(pivot, DetailColumns::SubOrderNo, false);
    ReportPivotLayout::AddRowField(pivot, DetailColumns::ReasonForCreditEntry, true);
    ReportPivotLayout::AddDataFields(pivot, "", "");
    ReportPivotLayout::SetColumnWidths(sheet, {31, 31, 12, 22, 9});
}
