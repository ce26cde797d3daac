#include "services/operations/StatusSummary.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "platform/Culture.h"
#include "platform/Text.h"
#include "services/domain/CheckedSum.h"

StatusSummary BuildStatusSummary(const std::vector<MergedRow>& rows, const Decimal& adsTotal) {
    StatusSummary summary;
    // Keys view the rows' own texts, which outlive this call.
    std::unordered_map<std::string_view, size_t> groupOfStatus;
    for (const MergedRow& row : rows) {
        const std::string_view status = Text::TrimmedView(*row.XLSX_LiveOrderStatus);
        auto [it, added] = groupOfStatus.emplace(status, summary.Groups.size());
        if (added) {
            summary.Groups.emplace_back();
            summary.Groups.back().Status = std::string(status);
        }
        SummaryGroup& group = summary.Groups[it->second];
        group.TotalFinalSettlement += row.FinalSettlementAmount;
        group.TotalProductCost += row.ProductCost;
        group.TotalProfit += row.Profit;
        group.Count = CheckedSum(group.Count, 1);
        group.TotalProducts = CheckedSum(group.TotalProducts, row.QuantityUsed);
    }
    // Equal statuses (by collation) keep their first-seen order.
    const Culture& culture = Culture::Current();
    std::vector<size_t> order(summary.Groups.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return culture.Compare(*summary.Groups[a].Status, *summary.Groups[b].Status) < 0;
    });
    std::vector<SummaryGroup> sorted;
    sorted.reserve(order.size() + 1);
    for (size_t index : order) sorted.push_back(std::move(summary.Groups[index]));
    summary.Groups = std::move(sorted);
    SummaryGroup& ads = summary.Groups.emplace_back();
    ads.Status = "Ads Cost";
    ads.TotalProfit = adsTotal;
    ads.TotalAdsCost = adsTotal;

    for (const SummaryGroup& group : summary.Groups) {
        summary.TotalSettlement += group.TotalFinalSettlement;
        summary.TotalProductCost += group.TotalProductCost;
        summary.TotalProfit += group.TotalProfit;
    }
    return summary;
}
