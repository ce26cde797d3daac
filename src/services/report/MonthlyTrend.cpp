/*
 * Totals report rows by order month. Add turns a row's order date into the detail sheet's date
 * text, cuts off the day, and adds the row into that month through AddTo. Merge folds in another
 * tally the same way, and Months copies the months out in the map's earliest-first order.
 */
#include "services/report/MonthlyTrend.h"

#include "services/report/DetailColumns.h"

std::string_view MonthlyTrend::MonthOf(std::string_view orderDateText) {
    // "-dd" ends every date the detail sheet writes; the year has four digits, or more in a
    // calendar that counts past 9999 (the Buddhist era from 9457).
    constexpr std::size_t DayLength = 3;
    // The last three characters are dropped. A ten-character "yyyy-MM-dd" keeps its first seven,
    // "yyyy-MM", and a text shorter than three characters gives an empty month.
    return orderDateText.substr(0, orderDateText.size() >= DayLength ? orderDateText.size() - DayLength : 0);
}

void MonthlyTrend::Add(const MergedRow& row, const Culture& culture) {
    // The month comes from the same text the detail sheet shows, so both agree on the calendar.
    if (!row.OrderDate) return;
    const std::string date = DetailColumns::OrderDateText(*row.OrderDate, culture);
    AddTo(MonthOf(date), {.OrderLines = 1, .Settlement = row.FinalSettlementAmount, .ProductCost = row.ProductCost,
                          .Profit = row.Profit});
}

void MonthlyTrend::Merge(const MonthlyTrend& later) {
    for (const auto& [name, month] : later.months_) AddTo(name, month);
}

void MonthlyTrend::AddTo(std::string_view name, const Month& totals) {
    auto found = months_.find(name);
    // A month is created on first use with its name set and zero totals, so adding into it never
    // needs a special first case.
    if (found == months_.end()) found = months_.emplace(std::string(name), Month{.Name = std::string(name)}).first;
    Month& month = found->second;
    month.OrderLines += totals.OrderLines;
    month.Settlement += totals.Settlement;
    month.ProductCost += totals.ProductCost;
    month.Profit += totals.Profit;
}

std::vector<MonthlyTrend::Month> MonthlyTrend::Months() const {
    std::vector<Month> months;
    months.reserve(months_.size());
    for (const auto& [name, month] : months_) months.push_back(month);
    return months;
}
