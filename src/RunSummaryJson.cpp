/*
 * Builds the summary JSON by hand, one field per line. Each status group becomes an object through
 * Figures, while its order count is added to a running sum for the total. Amounts go through
 * JsonString as plain decimal strings.
 */
#include "RunSummaryJson.h"

#include "platform/JsonString.h"

namespace {

std::string Amount(const Decimal& amount) { return JsonString(amount.ToPlainString()); }

std::string Figures(long long orders, const Decimal& settlement, const Decimal& productCost, const Decimal& profit) {
    return "\"orders\": " + std::to_string(orders) + ", \"settlement\": " + Amount(settlement) +
           ", \"productCost\": " + Amount(productCost) + ", \"profit\": " + Amount(profit);
}

// u8string yields the path's bytes as UTF-8 whatever the platform's native path encoding is.
std::string Utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

std::string RunSummaryJson(const std::string& seller, const ProfitRun& run) {
    const StatusSummary& summary = run.Summary;
    std::string json = "{\n";
    json += "  \"seller\": " + JsonString(seller) + ",\n";
    json += "  \"from\": " + JsonString(run.Dates.Start.ToIsoDate()) + ",\n";
    json += "  \"to\": " + JsonString(run.Dates.End.ToIsoDate()) + ",\n";
    json += "  \"report\": " + JsonString(Utf8Path(run.ReportPath)) + ",\n";
    json += "  \"groups\": [";
    // The total's order count is summed from the groups' counts: groups of 3 and 5 orders give 8.
    long long totalOrders = 0;
    for (size_t i = 0; i < summary.Groups.size(); ++i) {
        const SummaryGroup& group = summary.Groups[i];
        totalOrders += group.Count;
        // Only elements after the first are preceded by a comma.
        json += i == 0 ? "\n" : ",\n";
        // An absent status is written as the empty string.
        json += "    {\"status\": " + JsonString(group.Status.value_or("")) + ", " +
                Figures(group.Count, group.TotalFinalSettlement, group.TotalProductCost, group.TotalProfit) + "}";
    }
    // With no groups the array closes right after its bracket, giving "groups": [],.
    json += summary.Groups.empty() ? "],\n" : "\n  ],\n";
    json += "  \"total\": {" +
            Figures(totalOrders, summary.TotalSettlement, summary.TotalProductCost, summary.TotalProfit) + "}\n";
    return json + "}\n";
}
