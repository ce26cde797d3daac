/*
 * Checks the exact JSON text RunSummaryJson produces for a profit run. The test covers field
 * order, two-space indentation and one line per group. Amounts are written as strings that keep
 * their scale, and quotes, backslashes and control characters are escaped. Group builds a summary
 * row from decimal texts through Decimal::ParseInvariant.
 */
#include <gtest/gtest.h>

#include "RunSummaryJson.h"

namespace {

// Dereferences the parse result without a check; every text passed here is a valid amount.
Decimal Amount(const char* text) { return *Decimal::ParseInvariant(text); }

SummaryGroup Group(const char* status, int count, const char* settlement, const char* cost, const char* profit) {
    SummaryGroup group;
    group.Status = status;
    group.Count = count;
    group.TotalFinalSettlement = Amount(settlement);
    group.TotalProductCost = Amount(cost);
    group.TotalProfit = Amount(profit);
    return group;
}

TEST(RunSummaryJsonTest, ExactAmountsEscapedTextsAndTheTableOrder) {
    ProfitRun run;
    run.Outcome = OperationOutcome::Done;
    run.Dates = {*DateTime::FromIsoDate("2025-04-01"), *DateTime::FromIsoDate("2025-06-30")};
    run.ReportPath = std::filesystem::path(u8"/w/Caf\u00e9 \"A\"\\Output/r.xlsx");
    run.Summary.Groups = {Group("Delivered", 3, "1200.505", "900.1", "300.405"),
                          Group("Re\"turn\t\x01", 1, "-748.79", "0", "-748.79"),
                          Group("Ads Cost", 0, "0", "0", "-0.10")};
    run.Summary.TotalSettlement = Amount("451.715");
    run.Summary.TotalProductCost = Amount("900.1");
    run.Summary.TotalProfit = Amount("-448.485");
    EXPECT_EQ(RunSummaryJson("458721", run),
              "{\n"
              "  \"seller\": \"458721\",\n"
              "  \"from\": \"2025-04-01\",\n"
              "  \"to\": \"2025-06-30\",\n"
              "  \"report\": \"/w/Caf\xC3\xA9 \\\"A\\\"\\\\Output/r.xlsx\",\n"
              "  \"groups\": [\n"
              "    {\"status\": \"Delivered\", \"orders\": 3, \"settlement\": \"1200.505\", \"productCost\": \"900.1\", "
              "\"profit\": \"300.405\"},\n"
              "    {\"status\": \"Re\\\"turn\\t\\u0001\", \"orders\": 1, \"settlement\": \"-748.79\", \"productCost\": "
              "\"0\", \"profit\": \"-748.79\"},\n"
              "    {\"status\": \"Ads Cost\", \"orders\": 0, \"settlement\": \"0\", \"productCost\": \"0\", "
              "\"profit\": \"-0.10\"}\n"
              "  ],\n"
              "  \"total\": {\"orders\": 4, \"settlement\": \"451.715\", \"productCost\": \"900.1\", \"profit\": "
              "\"-448.485\"}\n"
              "}\n");
}

}  // namespace
