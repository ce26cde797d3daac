#include "services/report/MonthlyTrend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CultureScope.h"
#include "platform/ParallelFold.h"
#include "services/domain/OrderFreeSum.h"
#include "services/RowBuilders.h"

namespace {

MergedRow Row(std::optional<DateTime> orderDate, const char* settlement, const char* cost) {
    MergedRow row;
    row.OrderDate = orderDate;
    row.FinalSettlementAmount = Dec(settlement);
    row.ProductCost = Dec(cost);
    row.Profit = row.FinalSettlementAmount - row.ProductCost;
    return row;
}

// Each month as "name lines settlement cost profit", in order.
std::vector<std::string> Shown(const MonthlyTrend& tally) {
    std::vector<std::string> shown;
    for (const MonthlyTrend::Month& m : tally.Months()) {
        shown.push_back(m.Name + " " + std::to_string(m.OrderLines) + " " + m.Settlement.ToPlainString() + " " +
                        m.ProductCost.ToPlainString() + " " + m.Profit.ToPlainString());
    }
    return shown;
}

TEST(MonthlyTrend, MonthIsTheDateTextWithoutItsDay) {
    EXPECT_EQ(MonthlyTrend::MonthOf("2024-03-05"), "2024-03");
    EXPECT_EQ(MonthlyTrend::MonthOf("2567-10-02"), "2567-10");
    EXPECT_EQ(MonthlyTrend::MonthOf("10003-01-01"), "10003-01");
}

// Months of the culture's calendar, earliest first, exact sums; rows without an order date left out.
TEST(MonthlyTrend, TotalsEachMonthOfTheCulturesCalendar) {
    const std::vector<MergedRow> rows = {
        Row(At(2024, 3, 19, 23, 59), "100.10", "60"), Row(At(2024, 3, 21), "0.1", "0.2"),
        Row(At(2024, 2, 1), "-5", "0"),               Row(std::nullopt, "1000", "1"),
        Row(At(2024, 3, 31), "0.2", "0"),
    };
    const struct {
        const char* Culture;
        std::vector<std::string> Expected;
    } cases[] = {
        {"C", {"2024-02 1 -5 0 -5", "2024-03 3 100.40 60.2 40.20"}},
        // Buddhist era: the same months, other years.
        {"th_TH", {"2567-02 1 -5 0 -5", "2567-03 3 100.40 60.2 40.20"}},
        // Persian: the year turns between 19 and 21 March.
        {"fa_IR", {"1402-11 1 -5 0 -5", "1402-12 1 100.10 60 40.10", "1403-01 2 0.3 0.2 0.1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Culture);
        CultureScope culture(c.Culture);
        MonthlyTrend tally;
        for (const MergedRow& row : rows) tally.Add(row, Culture::Current());
        EXPECT_EQ(Shown(tally), c.Expected);
    }
}

// A five-digit Buddhist year comes after the four-digit ones.
TEST(MonthlyTrend, LongerYearsAreLater) {
    CultureScope culture("th_TH");
    MonthlyTrend tally;
    for (const MergedRow& row : {Row(At(9460, 1, 5), "1", "0"), Row(At(2024, 12, 5), "2", "0")}) tally.Add(row, Culture::Current());
    EXPECT_EQ(Shown(tally), (std::vector<std::string>{"2567-12 1 2 0 2", "10003-01 1 1 0 1"}));
}

// Folded in slices on a pool and merged, the totals are those of adding the rows one by one.
TEST(MonthlyTrend, SlicesMergedGiveTheTotalsOfOneByOne) {
    std::vector<MergedRow> rows;
    for (int i = 0; i < 30000; ++i) rows.push_back(Row(At(2023 + i % 2, 1 + i % 12, 1 + i % 28), i % 3 ? "0.01" : "-2", "0.5"));
    MonthlyTrend oneByOne;
    for (const MergedRow& row : rows) oneByOne.Add(row, Culture::Current());
    TaskPool pool(3);
    const MonthlyTrend folded = ParallelFold<MonthlyTrend>(
        rows, [](MonthlyTrend& tally, const MergedRow& row) { tally.Add(row, Culture::Current()); }, pool);
    EXPECT_EQ(Shown(folded), Shown(oneByOne));
}

// A settlement too large to sum in slices exactly gives the totals of adding the rows one by one.
TEST(MonthlyTrend, SettlementBeyondTheOrderFreeBoundSumsInRowOrder) {
    std::vector<MergedRow> rows(30000, Row(At(2024, 3, 1), "0.01", "0"));
    // Adding 0.01 to it rounds the sum back to it.
    rows[0] = Row(At(2024, 3, 1), "79228162514264337593500000000", "0");
    MonthlyTrend oneByOne;
    for (const MergedRow& row : rows) oneByOne.Add(row, Culture::Current());
    TaskPool pool(3);
    const MonthlyTrend summed = OrderFreeSum::SumRows<MonthlyTrend>(
        rows, OrderFreeSum::AmountsFit,
        [](MonthlyTrend& tally, const MergedRow& row) { tally.Add(row, Culture::Current()); }, pool);
    EXPECT_EQ(Shown(summed), Shown(oneByOne));
}

}  // namespace
