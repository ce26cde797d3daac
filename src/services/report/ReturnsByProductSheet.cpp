/*
 * Writes the "Returns by Product" sheet from the ranked tally. Add sums the rows with OrderFreeSum
 * into a ReturnsByProduct and ranks it. It then sets every range format and the frozen, filtered
 * header before any data row. Each product becomes one row of counts, the two rates and both
 * profits. AddChart then draws the first ten ranked products from the same list the rows came
 * from.
 */
#include "services/domain/OrderFreeSum.h"
#include "services/report/ReturnsByProductSheet.h"

#include <algorithm>
#include <cstdint>

#include "services/report/ReportColors.h"
#include "services/report/ReportHeader.h"
#include "services/report/ReturnsByProduct.h"

namespace {

// Column numbers start at 1, so Sku is column A and ReturnsProfit is column I; the chart's
// position is reckoned from ReturnsProfit.
enum Column : uint32_t { Sku = 1, Size, OrderLines, Returns, Rto, ReturnRate, RtoRate, Profit, ReturnsProfit };
constexpr uint32_t ChartedProducts = 10;

// Every tallied product has at least one order line, since each Add counts one, so the division
// never meets zero.
double Rate(int64_t part, int64_t whole) { return static_cast<double>(part) / static_cast<double>(whole); }

void AddChart(Xlsx::WorksheetWriter& sheet, const std::vector<ReturnsByProduct::Product>& products) {
    // At most ten products; all of them when the list is shorter.
    const uint32_t charted = std::min<uint32_t>(ChartedProducts, static_cast<uint32_t>(products.size()));
    Xlsx::ChartData data{
        .Sheet = sheet.Name(), .NameRow = 1, .FirstRow = 2, .Rows = charted, .FirstCategoryColumn = Sku,
        .Categories = {{}, {}},
        .Series = {{.NameColumn = Returns, .Name = "Returns", .ValueColumn = Returns, .Colors = ReportColors::Returns},
                   {.NameColumn = Rto, .Name = "RTO", .ValueColumn = Rto, .Colors = ReportColors::Rto}}};
    for (uint32_t i = 0; i < charted; ++i) {
        // The chart gets two category levels, SKU and then size, so sizes of one SKU get bars of
        // their own.
        data.Categories[0].emplace_back(products[i].SKU);
        data.Categories[1].emplace_back(products[i].Size);
        data.Series[0].Values.push_back(static_cast<double>(products[i].Returns));
        data.Series[1].Values.push_back(static_cast<double>(products[i].Rto));
    }
    // Right of the table (columns A to I), one empty column between.
    sheet.AddBarChart(Xlsx::BarChart("Returns and RTO, top 10", Xlsx::BarDirection::HorizontalRanked, std::move(data),
                                     ReportColors::ChartFrame),
                      {.FromRow = 1, .FromColumn = ReturnsProfit + 2, .ToRow = 22, .ToColumn = ReturnsProfit + 11});
}

}  // namespace

void ReturnsByProductSheet::Add(Xlsx::WorkbookWriter& book, const ReportRows& rows) {
    const std::vector<ReturnsByProduct::Product> products =
        OrderFreeSum::SumRows<ReturnsByProduct>(rows, OrderFreeSum::AmountsFit,
                                                [](ReturnsByProduct& tally, const MergedRow& row) { tally.Add(row); })
            .Ranked();
    Xlsx::WorksheetWriter& sheet = book.AddWorksheet("Returns by Product");
    // The header is on row 1 and products start on row 2, so 3 products end on row 4; with none,
    // lastRow is 1 and the grid covers the header alone.
    const uint32_t lastRow = static_cast<uint32_t>(products.size()) + 1;
    // Rows stream out as they are written, so every format is given first.
    sheet.FormatRange(1, Sku, lastRow, ReturnsProfit, Xlsx::CellFormat().WithThinBorder());
    // Skipped when there are no products, since the range would run from row 2 back to row 1.
    if (!products.empty()) {
        sheet.FormatRange(2, ReturnRate, lastRow, RtoRate, Xlsx::CellFormat().WithNumberFormat("0.0%"));
    }
    sheet.AutoFitColumns();
    ReportHeader::FreezeWithFilter(sheet);
    ReportHeader::Write(sheet, {"SKU", "Size", "Order Lines", "Returns", "RTO", "Return Rate", "RTO Rate", "Profit",
                                "Profit on Returns and RTO"});
    uint32_t line = 2;
    for (const ReturnsByProduct::Product& product : products) {
        sheet.SetText(line, Sku, product.SKU);
        sheet.SetText(line, Size, product.Size);
        sheet.SetNumber(line, OrderLines, static_cast<double>(product.OrderLines));
        sheet.SetNumber(line, Returns, static_cast<double>(product.Returns));
        sheet.SetNumber(line, Rto, static_cast<double>(product.Rto));
        sheet.SetNumber(line, ReturnRate, Rate(product.Returns, product.OrderLines));
        sheet.SetNumber(line, RtoRate, Rate(product.Rto, product.OrderLines));
        sheet.SetNumber(line, Profit, product.Profit.ToDouble());
        sheet.SetNumber(line, ReturnsProfit, product.ReturnsProfit.ToDouble());
        ++line;
    }
    AddChart(sheet, products);
}
