/*
 * Tests BuildStatusSummary, which groups merged order rows by trimmed live order status and
 * appends an Ads Cost group, and SumAdsCost, which totals ads charges inside a date range. The
 * large-input tests compare the summary against SequentialTotals, a row-by-row reference built
 * here, both where huge amounts make Decimal round and where a running sum overflows partway
 * through. Row and Ad build the inputs, and Row derives Profit from settlement minus cost.
 */
#include "services/operations/StatusSummary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>

#include "services/RowBuilders.h"
#include "platform/Culture.h"
#include "services/operations/AdsCost.h"

namespace {

// Profit is set as settlement minus cost, so every row's totals agree. For example, settlement
// 100.50 and cost 60 give a profit of 40.50.
MergedRow Row(std::optional<std::string> status, const char* settlement, const char* cost, int quantity) {
    MergedRow row;
    row.XLSX_LiveOrderStatus = Kept(status);
    row.FinalSettlementAmount = Dec(settlement);
    row.ProductCost = Dec(cost);
    row.Profit = row.FinalSettlementAmount - row.ProductCost;
    row.QuantityUsed = quantity;
    return row;
}

TEST(BuildStatusSummary, GroupsByTrimmedStatusInCollationOrderWithAdsCostLast) {
    // Group order follows the current culture's collation, so the culture is fixed before the
    // summary is built.
    Culture::SetCurrent("en_US");
    const StatusSummary summary = BuildStatusSummary(
        {Row("Shipped", "10", "4", 1), Row("RTO", "0", "0", 1), Row("Delivered ", "100.50", "60", 2),
         Row("Return", "-5", "0", 1), Row("Affiliate Fee", "-15", "0", 3), Row("Delivered", "50", "20", 1),
         Row("DELIVERED", "1", "0", 1)},
        Dec("-30.25"));
    std::vector<std::string> statuses;
    for (const auto& group : summary.Groups) statuses.push_back(*group.Status);
    // 'Delivered ' is trimmed into the 'Delivered' group, while 'DELIVERED' stays a group of its
    // own. 'Return' precedes 'RTO', so the order is not by character code, and Ads Cost always
    // comes last.
    EXPECT_EQ(statuses, (std::vector<std::string>{"Affiliate Fee", "Delivered", "DELIVERED", "Return", "RTO", "Shipped",
                                                  "Ads Cost"}));
    const SummaryGroup& delivered = summary.Groups[1];
    // Delivered holds the padded row and the plain row: count 2, products 2+1=3, settlement
    // 100.50+50=150.50, cost 60+20=80, profit 40.50+30=70.50.
    EXPECT_EQ(delivered.Count, 2);
    EXPECT_EQ(delivered.TotalProducts, 3);
    EXPECT_EQ(delivered.TotalFinalSettlement.ToPlainString(), "150.50");
    EXPECT_EQ(delivered.TotalProductCost, Dec("80"));
    EXPECT_EQ(delivered.TotalProfit.ToPlainString(), "70.50");
    // Affiliate Fee has one row with a quantity of 3.
    EXPECT_EQ(summary.Groups[0].TotalProducts, 3);

    const SummaryGroup& ads = summary.Groups.back();
    // The Ads Cost group counts no rows and carries the ads total as both its profit and its ads
    // cost.
    EXPECT_EQ(ads.Count, 0);
    EXPECT_EQ(ads.TotalProfit, Dec("-30.25"));
    EXPECT_EQ(ads.TotalAdsCost, Dec("-30.25"));
    EXPECT_EQ(ads.TotalFinalSettlement, Dec("0"));

    // Settlement is 10+0+100.50-5-15+50+1=141.50 and cost is 4+60+20=84. Row profit is therefore
    // 57.50, and adding -30.25 gives 27.25.
    EXPECT_EQ(summary.TotalSettlement.ToPlainString(), "141.50");
    EXPECT_EQ(summary.TotalProductCost, Dec("84"));
    EXPECT_EQ(summary.TotalProfit.ToPlainString(), "27.25");  // 57.50 of the rows plus the ads total
}

TEST(BuildStatusSummary, NoRowsStillHasTheAdsCostGroup) {
    // Even with no rows, the summary holds the Ads Cost group, here with a zero total.
    const StatusSummary summary = BuildStatusSummary({}, Decimal());
    ASSERT_EQ(summary.Groups.size(), 1u);
    EXPECT_EQ(summary.Groups[0].Status, "Ads Cost");
    EXPECT_EQ(summary.TotalProfit, Dec("0"));
}

// The totals of `rows` per status added one row after another, in first-seen order of the status.
std::vector<SummaryGroup> SequentialTotals(const std::vector<MergedRow>& rows) {
    std::vector<SummaryGroup> groups;
    for (const MergedRow& row : rows) {
        // Groups are matched by exact status text and appended on first sight, so their order is
        // that of first appearance.
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const SummaryGroup& g) { return *g.Status == *row.XLSX_LiveOrderStatus; });
        if (group == groups.end()) {
            groups.emplace_back().Status = std::string(*row.XLSX_LiveOrderStatus);
            group = std::prev(groups.end());
        }
        // Each amount joins its group's running total one row at a time, which is the order of
        // additions the summary must reproduce.
        group->TotalFinalSettlement += row.FinalSettlementAmount;
        group->TotalProductCost += row.ProductCost;
        group->TotalProfit += row.Profit;
        ++group->Count;
        group->TotalProducts += row.QuantityUsed;
    }
    return groups;
}

// Enough rows for the totals to be summed in slices side by side. Each status group's totals, to
// the last decimal place kept, are those of adding the rows one after another, also where an
// amount is so large that Decimal rounds and the grouping of the additions would change the sum.
TEST(BuildStatusSummary, SlicedTotalsAreThoseOfAddingRowByRow) {
    Culture::SetCurrent("en_US");
    const std::string statuses[] = {"Delivered", "RTO", "Return", "Shipped"};
    const char* amounts[] = {"12.5", "-3.75", "100", "0.0001", "-0.10", "7"};
    std::vector<MergedRow> rows;
    for (size_t i = 0; i < 30000; ++i)
        rows.push_back(Row(statuses[(i * 7 + (i > 100 ? 0 : i % 2)) % 4], amounts[i % 6], amounts[(i + 3) % 6],
                           static_cast<int>(i % 5) - 1));
    std::vector<MergedRow> rounding = rows;
    // Far beyond the amounts a statement holds: adding 0.0001 to it rounds the sum back to it.
    rounding[0].FinalSettlementAmount = Dec("79228162514264337593500000000");
    rounding[0].Profit = rounding[0].FinalSettlementAmount - rounding[0].ProductCost;
    for (const std::vector<MergedRow>* list : {&rows, &rounding}) {
        const std::vector<SummaryGroup> expected = SequentialTotals(*list);
        const StatusSummary summary = BuildStatusSummary(*list, Decimal());
        // The summary adds the Ads Cost group, so it has one more group than the reference.
        ASSERT_EQ(summary.Groups.size(), expected.size() + 1);
        for (const SummaryGroup& group : expected) {
            auto sliced = std::find_if(summary.Groups.begin(), summary.Groups.end(),
                                       [&](const SummaryGroup& g) { return g.Status == group.Status; });
            ASSERT_NE(sliced, summary.Groups.end()) << *group.Status;
            // Comparing plain strings checks the decimal places kept as well as the value.
            EXPECT_EQ(sliced->TotalFinalSettlement.ToPlainString(), group.TotalFinalSettlement.ToPlainString()) << *group.Status;
            EXPECT_EQ(sliced->TotalProductCost.ToPlainString(), group.TotalProductCost.ToPlainString()) << *group.Status;
            EXPECT_EQ(sliced->TotalProfit.ToPlainString(), group.TotalProfit.ToPlainString()) << *group.Status;
            EXPECT_EQ(sliced->Count, group.Count) << *group.Status;
            EXPECT_EQ(sliced->TotalProducts, group.TotalProducts) << *group.Status;
        }
    }
}

// A sum that overflows on the way raises the error of adding row by row, even where the rows of a
// later slice cancel out and the slices' sums alone would not overflow.
TEST(BuildStatusSummary, OverflowOnTheWayFailsAsRowByRow) {
    struct Case {
        const char* Name;
        const char* Settlement;
        int Quantity;
        std::string Message;
    };
    const Case cases[] = {
        {"quantity", "0", std::numeric_limits<int>::max(), "Arithmetic operation resulted in an overflow."},
        {"amount", "79228162514264337593543950335", 0, "Value was either too large or too small for a Decimal."},
    };
    for (const Case& c : cases) {
        std::vector<MergedRow> rows(30000, Row("Delivered", "0", "0", 0));
        rows[0] = Row("Delivered", c.Settlement, "0", c.Quantity);
        // Row 0 holds a limit value, row 20000 adds 1 and row 20001 takes it back. Added row by
        // row, the sum overflows at row 20000, but a slice holding both later rows sums to zero.
        rows[20000] = Row("Delivered", c.Quantity ? "0" : "1", "0", c.Quantity ? 1 : 0);
        rows[20001] = Row("Delivered", c.Quantity ? "0" : "-1", "0", c.Quantity ? -1 : 0);
        try {
            BuildStatusSummary(rows, Decimal());
            ADD_FAILURE() << c.Name << ": no overflow";
        } catch (const OverflowException& error) {
            // The message must match the one row-by-row addition raises, and that message differs
            // between the int quantity and the Decimal amount.
            EXPECT_EQ(std::string(error.what()), c.Message) << c.Name;
        }
    }
}

AdsCostRow Ad(std::optional<std::string> campaign, std::optional<std::string> duration, std::optional<DateTime> date,
              std::optional<Decimal> cost) {
    // The braced order is duration, campaign, cost, date, while Ad takes the campaign first.
    return {std::move(duration), std::move(campaign), cost, date};
}

TEST(SumAdsCost, FiltersByDateAndKeepsFirstChargeOfEachCampaignPeriod) {
    const AdsCostTotal total = SumAdsCost(
        {
            Ad("C1", "01-06-2024", At(2024, 6, 1, 18, 0), Dec("100.25")),
            Ad("C1", "01-06-2024", At(2024, 6, 1), Dec("999")),   // repeated in an overlapping statement
            Ad("C1", "01-06-2024 ", At(2024, 6, 1), Dec("10")),   // another duration text
            Ad("C2", "30-06-2024", At(2024, 6, 30, 23, 59), std::nullopt),
            Ad("C3", "01-07-2024", At(2024, 7, 1), Dec("5000")),  // after the range
            Ad("C4", "June 2024", std::nullopt, Dec("7000")),
            Ad(std::nullopt, "02-06-2024", At(2024, 6, 2), Dec("-1")),
            Ad("", "02-06-2024", At(2024, 6, 2), Dec("-2")),
        },
        At(2024, 6, 1), At(2024, 6, 30));
    // Five records count: the first C1 charge, C1 under the padded duration text, C2 without a
    // cost, and the rows with an absent and an empty campaign. The repeated C1 charge, C3 after
    // the range and C4 without a date drop out. The total is 100.25+10-1-2=107.25.
    EXPECT_EQ(total.DistinctRecords, 5);
    EXPECT_EQ(total.Total.ToPlainString(), "107.25");
}

}  // namespace
