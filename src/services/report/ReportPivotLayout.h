#pragma once
// What the report's two pivot tables have in common: counted and sorted row fields, the same four
// data fields, the style, and five fixed column widths.
#include <initializer_list>
#include <string>

#include "platform/xlsx/write/WorksheetWriter.h"
#include "services/report/DetailColumns.h"

class ReportPivotLayout {
public:
    // Adds the column as a row field with a Count subtotal, sorted ascending, collapsed or expanded.
    static void AddRowField(Xlsx::PivotTable& pivot, DetailColumn field, bool collapsed);
    // Adds the count of "SubOrderNo" and the sums of "FinalSettlementAmount", "ProductCost" and
    // "Profit" with the given number formats (empty: General); sets the style "PivotStyleLight16",
    // both grand totals and automatic formatting.
    static void AddDataFields(Xlsx::PivotTable& pivot, const std::string& countFormat, const std::string& sumFormat);
    // Sets columns A, B, ... to the given widths.
    static void SetColumnWidths(Xlsx::WorksheetWriter& sheet, std::initializer_list<double> widths);
};
