/*
 * Shared pivot layout steps, each naming its fields by the detail sheet's header texts so that
 * they match the cache.
 */
#include "services/report/ReportPivotLayout.h"

#include <cstdint>

void ReportPivotLayout::AddRowField(Xlsx::PivotTable& pivot, DetailColumn field, bool collapsed) {
    // Every row field gets a count subtotal and sorts ascending. Only `collapsed` differs.
    pivot.AddRowField(DetailColumns::FieldOf(field),
                      {.Subtotal = Xlsx::PivotSubtotal::Count, .Collapsed = collapsed, .SortAscending = true});
}

void ReportPivotLayout::AddDataFields(Xlsx::PivotTable& pivot, const std::string& countFormat,
                                      const std::string& sumFormat) {
    // The data fields are, in order: a count of sub-order numbers, then sums of settlement,
    // product cost and profit.
    pivot.AddDataField(DetailColumns::FieldOf(DetailColumn::SubOrderNo), Xlsx::PivotFunction::Count, countFormat);
    for (DetailColumn field : {DetailColumn::FinalSettlementAmount, DetailColumn::ProductCost, DetailColumn::Profit})
        pivot.AddDataField(DetailColumns::FieldOf(field), Xlsx::PivotFunction::Sum, sumFormat);
    pivot.SetStyle("PivotStyleLight16");
    // Grand totals are turned on for both rows and columns.
    pivot.SetGrandTotals(true, true);
    pivot.SetAutoFormatting(true);
}

void ReportPivotLayout::SetColumnWidths(Xlsx::WorksheetWriter& sheet, std::initializer_list<double> widths) {
    uint32_t column = 1;
    // Widths are set from column A on, one per given value.
    for (double width : widths) sheet.SetColumnWidth(column++, width);
}
