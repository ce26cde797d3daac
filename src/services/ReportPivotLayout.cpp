/*
 * Layout shared by the report's pivot tables: every row field gets a count subtotal and sorts
 * ascending, and AddDataFields gives a pivot the same four value fields, style, grand totals and
 * auto formatting.
 */
#include "services/ReportPivotLayout.h"

#include <cstdint>

void ReportPivotLayout::AddRowField(Xlsx::PivotTable& pivot, const std::string& field, bool collapsed) {
    pivot.AddRowField(field, {.Subtotal = Xlsx::PivotSubtotal::Count, .Collapsed = collapsed, .SortAscending = true});
}

void ReportPivotLayout::AddDataFields(Xlsx::PivotTable& pivot, const std::string& countFormat,
                                      const std::string& sumFormat) {
    // SubOrderNo is counted with countFormat, and the three amounts below are summed with
    // sumFormat.
    pivot.AddDataField("SubOrderNo", Xlsx::PivotFunction::Count, countFormat);
    for (const char* field : {"FinalSettlementAmount", "ProductCost", "Profit"})
        pivot.AddDataField(field, Xlsx::PivotFunction::Sum, sumFormat);
    pivot.SetStyle("PivotStyleLight16");
    pivot.SetGrandTotals(true, true);
    pivot.SetAutoFormatting(true);
}

// Widths go to columns 1, 2, 3 ... in list order: {60, 12} sets column A to 60 and B to 12; this
// call sets nothing past the list.
void ReportPivotLayout::SetColumnWidths(Xlsx::WorksheetWriter& sheet, std::initializer_list<double> widths) {
    uint32_t column = 1;
    for (double width : widths) sheet.SetColumnWidth(column++, width);
}
