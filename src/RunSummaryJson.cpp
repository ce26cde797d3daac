#include "RunSummaryJson.h"

#include <cstdio>

namespace {

// A JSON string: quotes, backslashes and control characters escaped; other UTF-8 bytes as they are.
std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\t': quoted += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                quoted += escape;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "\"";
}

std::string Amount(const Decimal& amount) { return Quoted(amount.ToPlainString()); }

std::string Figures(long long orders, const Decimal& settlement, const Decimal& productCost, const Decimal& profit) {
    return "\"orders\": " + std::to_string(orders) + ", \"settlement\": " + Amount(settlement) +
           ", \"productCost\": " + Amount(productCost) + ", \"profit\": " + Amount(profit);
}

std::string Utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

std::string RunSummaryJson(const std::string& seller, const ProfitRun& run) {
    const StatusSummary& summary = run.Summary;
    std::string json = "{\n";
    json += "  \"seller\": " + Quoted(seller) + ",\n";
    json += "  \"from\": " + Quoted(run.Dates.Start.ToIsoDate()) + ",\n";
    json += "  \"to\": " + Quoted(run.Dates.End.ToIsoDate()) + ",\n";
    json += "  \"report\": " + Quoted(Utf8Path(run.ReportPath)) + ",\n";
    json += "  \"groups\": [";
    long long totalOrders = 0;
    for (size_t i = 0; i < summary.Groups.size(); ++i) {
        const SummaryGroup& group = summary.Groups[i];
        totalOrders += group.Count;
        json += i == 0 ? "\n" : ",\n";
        json += "    {\"status\": " + Quoted(group.Status.value_or("")) + ", " +
                Figures(group.Count, group.TotalFinalSettlement, group.TotalProductCost, group.TotalProfit) + "}";
    }
    json += summary.Groups.empty() ? "],\n" : "\n  ],\n";
    json += "  \"total\": {" +
            Figures(totalOrders, summary.TotalSettlement, summary.TotalProductCost, summary.TotalProfit) + "}\n";
    return json + "}\n";
}
