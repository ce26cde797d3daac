/*
 * Writes the "Summary" sheet from the status groups and the caller's grand totals. Add sets the
 * grid, the bold header and total rows, and auto-fit before any value. It then writes one row per
 * group from row 2 and the grand total right after the last group. AddProfitChart then charts each
 * group's profit by status.
 */
#include "services/report/SummarySheet.h"

#include <cstdint>

#include "services/report/ReportColors.h"
#include "services/report/ReportHeader.h"

void SummarySheet::Add(Xlsx::WorkbookWriter& book, const std::vector<SummaryGroup>& groups, const Decimal& totalSettlement,
                       const Decimal& totalProductCost, const Decimal& totalProfit) {
    Xlsx::WorksheetWriter& sheet = book.AddWorksheet("Summary");
    // The header is on row 1 and groups start on row 2, so 3 groups put the total on row 5.
    const uint32_t totalRow = static_cast<uint32_t>(groups.size()) + 2;
    // Rows stream out as they are written, so every format is given first.
    sheet.FormatRange(1, 1, totalRow, 5, Xlsx::CellFormat().WithThinBorder());
    sheet.FormatRow(1, Xlsx::CellFormat().WithBold());
    sheet.FormatRow(totalRow, Xlsx::CellFormat().WithBold());
    sheet.AutoFitColumns();
    ReportHeader::Write(sheet, {"Live Order Status", "Total Orders", "Total Settlement", "Total Product Cost", "Profit"});

    uint32_t row = 2;
    int64_t totalOrders = 0;
    for (const SummaryGroup& group : groups) {
        // A group without a status leaves its first cell empty; the chart labels it with the empty
        // text.
        if (group.Status) sheet.SetText(row, 1, *group.Status);
        sheet.SetNumber(row, 2, group.Count);
        sheet.SetNumber(row, 3, group.TotalFinalSettlement.ToDouble());
        sheet.SetNumber(row, 4, group.TotalProductCost.ToDouble());
        sheet.SetNumber(row, 5, group.TotalProfit.ToDouble());
        // Only the order count is summed here; the money totals are taken as the caller gives
        // them.
        totalOrders += group.Count;
        ++row;
    }
    sheet.SetText(totalRow, 1, "Grand Total");
    sheet.SetNumber(totalRow, 2, static_cast<double>(totalOrders));
    sheet.SetNumber(totalRow, 3, totalSettlement.ToDouble());
    sheet.SetNumber(totalRow, 4, totalProductCost.ToDouble());
    sheet.SetNumber(totalRow, 5, totalProfit.ToDouble());
    AddProfitChart(sheet, groups);
}

void SummarySheet::AddProfitChart(Xlsx::WorksheetWriter& sheet, const std::vector<SummaryGroup>& groups) {
    if (groups.empty()) return;  // no group row to draw
    // The chart reads rows 2 to groups.size() + 1, the rows Add wrote the groups on.
    Xlsx::ChartData data{.Sheet = sheet.Name(), .NameRow = 1, .FirstRow = 2,
                         .Rows = static_cast<uint32_t>(groups.size()), .FirstCategoryColumn = 1,
                         .Categories = {{}},
                         .Series = {{.NameColumn = 5, .Name = "Profit", .ValueColumn = 5, .Values = {},
                                     .Colors = ReportColors::Profit}}};
    for (const SummaryGroup& group : groups) {
        data.Categories[0].push_back(group.Status.value_or(""));
        data.Series[0].Values.push_back(group.TotalProfit.ToDouble());
    }
    // Right of the table (columns A to E), one empty column between.
    sheet.AddBarChart(Xlsx::BarChart("Profit by status", Xlsx::BarDirection::Horizontal, std::move(data),
                                     ReportColors::ChartFrame),
                      {.FromRow = 1, .FromColumn = 7, .ToRow = 20, .ToColumn = 15});
}
