#include "services/operations/StatusSummary.h"

#include <gtest/gtest.h>

#include "services/RowBuilders.h"
#include "platform/Culture.h"
#include "services/operations/AdsCost.h"

namespace {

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
    Culture::SetCurrent("en_US");
    const StatusSummary summary = BuildStatusSummary(
        {Row("Shipped", "10", "4", 1), Row("RTO", "0", "0", 1), Row("Delivered ", "100.50", "60", 2),
         Row("Return", "-5", "0", 1), Row("Affiliate Fee", "-15", "0", 3), Row("Delivered", "50", "20", 1),
         Row("DELIVERED", "1", "0", 1)},
        Dec("-30.25"));
    std::vector<std::string> statuses;
    for (const auto& group : summary.Groups) statuses.push_back(*group.Status);
    EXPECT_EQ(statuses, (std::vector<std::string>{"Affiliate Fee", "Delivered", "DELIVERED", "Return", "RTO", "Shipped",
                                                  "Ads Cost"}));
    const SummaryGroup& delivered = summary.Groups[1];
    EXPECT_EQ(delivered.Count, 2);
    EXPECT_EQ(delivered.TotalProducts, 3);
    EXPECT_EQ(delivered.TotalFinalSettlement.ToPlainString(), "150.50");
    EXPECT_EQ(delivered.TotalProductCost, Dec("80"));
    EXPECT_EQ(delivered.TotalProfit.ToPlainString(), "70.50");
    EXPECT_EQ(summary.Groups[0].TotalProducts, 3);

    const SummaryGroup& ads = summary.Groups.back();
    EXPECT_EQ(ads.Count, 0);
    EXPECT_EQ(ads.TotalProfit, Dec("-30.25"));
    EXPECT_EQ(ads.TotalAdsCost, Dec("-30.25"));
    EXPECT_EQ(ads.TotalFinalSettlement, Dec("0"));

    EXPECT_EQ(summary.TotalSettlement.ToPlainString(), "141.50");
    EXPECT_EQ(summary.TotalProductCost, Dec("84"));
    EXPECT_EQ(summary.TotalProfit.ToPlainString(), "27.25");  // 57.50 of the rows plus the ads total
}

TEST(BuildStatusSummary, NoRowsStillHasTheAdsCostGroup) {
    const StatusSummary summary = BuildStatusSummary({}, Decimal());
    ASSERT_EQ(summary.Groups.size(), 1u);
    EXPECT_EQ(summary.Groups[0].Status, "Ads Cost");
    EXPECT_EQ(summary.TotalProfit, Dec("0"));
}

AdsCostRow Ad(std::optional<std::string> campaign, std::optional<std::string> duration, std::optional<DateTime> date,
              std::optional<Decimal> cost) {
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
    EXPECT_EQ(total.DistinctRecords, 5);
    EXPECT_EQ(total.Total.ToPlainString(), "107.25");
}

}  // namespace
