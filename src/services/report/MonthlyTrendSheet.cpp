/*
 * Builds the "Monthly Trend" sheet from the report rows. The rows are first summed into a
 * MonthlyTrend and read back earliest first. The sheet then gets its formats and header, one line
 * per month from row 2, and finally a bar chart of each month's profit placed to the right of the
 * table.
 */
#include "services/domain/OrderFreeSum.h"
#include "services/report/MonthlyTrendSheet.h"

#include <cstdint>

#include "services/report/MonthlyTrend.h"
#include "services/report/ReportColors.h"
#include "services/report/ReportHeader.h"

namespace {

// Each sheet column as a number, A = 1, used both for cells and for the chart's ranges.
enum Column : uint32_t { Month = 1, OrderLines, Settlement, ProductCost, Profit };

void AddChart(Xlsx::WorksheetWriter& sheet, const std::vector<MonthlyTrend::Month>& months) {
    // The chart reads rows 2 to months.size() + 1, with month names as categories and one profit
    // series. Its values are also copied here from `months`.
    Xlsx::ChartData data{.Sheet = sheet.Name(), .NameRow = 1, .FirstRow = 2, .Rows = static_cast<uint32_t>(months.size()),
                         .FirstCategoryColumn = Month, .Categories = {{}},
                         .Series = {{.NameColumn = Profit, .Name = "Profit before Ads", .ValueColumn = Profit,
                                     .Colors = ReportColors::Profit}}};
    for (const MonthlyTrend::Month& month : months) {
        data.Categories[0].push_back(month.Name);
        data.Series[0].Values.push_back(month.Profit.ToDouble());
    }
    // Right of the table (columns A to E), one empty column between.
    sheet.AddBarChart(Xlsx::BarChart("Profit by month", Xlsx::BarDirection::Vertical, std::move(data),
                                     ReportColors::ChartFrame),
                      {.FromRow = 1, .FromColumn = Profit + 2, .ToRow = 20, .ToColumn = Profit + 11});
}

}  // namespace

void MonthlyTrendSheet::Add(Xlsx::WorkbookWriter& book, const ReportRows& rows) {
    const Culture& culture = Culture::Current();
    // The totals come from OrderFreeSum::SumRows with AmountsFit, each tally adding rows in the
    // current culture's calendar.
    const std::vector<MonthlyTrend::Month> months =
        OrderFreeSum::SumRows<MonthlyTrend>(rows, OrderFreeSum::AmountsFit,
                                            [&](MonthlyTrend& tally, const MergedRow& row) { tally.Add(row, culture); })
            .Months();
    Xlsx::WorksheetWriter& sheet = book.AddWorksheet("Monthly Trend");
    // Rows stream out as they are written, so every format is given first.
    sheet.FormatRange(1, Month, static_cast<uint32_t>(months.size()) + 1, Profit, Xlsx::CellFormat().WithThinBorder());
    sheet.AutoFitColumns();
    ReportHeader::Write(sheet, {"Month", "Order Lines", "Settlement", "Product Cost", "Profit before Ads"});
    uint32_t line = 2;
    for (const MonthlyTrend::Month& month : months) {
        sheet.SetText(line, Month, month.Name);
        sheet.SetNumber(line, OrderLines, static_cast<double>(month.OrderLines));
        sheet.SetNumber(line, Settlement, month.Settlement.ToDouble());
        sheet.SetNumber(line, ProductCost, month.ProductCost.ToDouble());
        sheet.SetNumber(line, Profit, month.Profit.ToDouble());
        ++line;
    }
    AddChart(sheet, months);
}
