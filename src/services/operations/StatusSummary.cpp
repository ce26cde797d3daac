/*
 * Builds the status summary. OrderFreeSum::SumRows gets a check on each row's amounts and quantity
 * and a step that adds a row to StatusGroups, and its groups are taken out. They are then sorted
 * by culture collation. An "Ads Cost" group carrying the ads total is appended last, and the grand
 * totals run over every group, that one included.
 */
#include "services/operations/StatusSummary.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <unordered_map>

#include "platform/Culture.h"
#include "platform/Text.h"
#include "services/domain/CheckedSum.h"
#include "services/domain/OrderFreeSum.h"

namespace {

// Status groups in first-seen order; keys view the rows' own texts, which outlive the summary.
struct StatusGroups {
    std::vector<SummaryGroup> Groups;
    // Kept parallel to Groups, so Merge can look up each of its groups by the status view it was
    // created under.
    std::vector<std::string_view> Statuses;
    std::unordered_map<std::string_view, size_t> GroupOfStatus;

    SummaryGroup& Of(std::string_view status) {
        // Groups.size() is the index a new status would get, and emplace keeps the existing one on
        // a repeat. So "Delivered", "Return", "Delivered" map to 0, 1, 0.
        auto [it, added] = GroupOfStatus.emplace(status, Groups.size());
        if (added) {
            Groups.emplace_back();
            Groups.back().Status = std::string(status);
            Statuses.push_back(status);
        }
        return Groups[it->second];
    }

    void AddRow(const MergedRow& row) {
        // The status is trimmed, so " Delivered" and "Delivered" share one group.
        SummaryGroup& group = Of(Text::TrimmedView(*row.XLSX_LiveOrderStatus));
        group.TotalFinalSettlement += row.FinalSettlementAmount;
        group.TotalProductCost += row.ProductCost;
        group.TotalProfit += row.Profit;
        group.Count = CheckedSum(group.Count, 1);
        group.TotalProducts = CheckedSum(group.TotalProducts, row.QuantityUsed);
    }

    // Adds the groups of `later`, whose rows come after those added so far.
    void Merge(const StatusGroups& later) {
        for (size_t i = 0; i < later.Groups.size(); ++i) {
            // Statuses new to this object are appended after its own, which keeps first-seen order
            // across both.
            SummaryGroup& group = Of(later.Statuses[i]);
            const SummaryGroup& more = later.Groups[i];
            group.TotalFinalSettlement += more.TotalFinalSettlement;
            group.TotalProductCost += more.TotalProductCost;
            group.TotalProfit += more.TotalProfit;
            group.Count = CheckedSum(group.Count, more.Count);
            group.TotalProducts = CheckedSum(group.TotalProducts, more.TotalProducts);
        }
    }
};

}  // namespace

StatusSummary BuildStatusSummary(const ReportRows& rows, const Decimal& adsTotal) {
    StatusSummary summary;
    // Counts and quantities are ints too: each row's quantity may take only its share of the range.
    const int64_t quantityShare = OrderFreeSum::IntShare(rows.size());
    summary.Groups = OrderFreeSum::SumRows<StatusGroups>(
                         rows,
                         [&](const MergedRow& row) {
                             // A row qualifies only when its amounts fit and the absolute value of
                             // its QuantityUsed is no more than the share worked out from the row
                             // count.
                             return OrderFreeSum::AmountsFit(row) && std::abs(int64_t{row.QuantityUsed}) <= quantityShare;
                         },
                         [](StatusGroups& groups, const MergedRow& row) { groups.AddRow(row); })
                         .Groups;
    // Equal statuses (by collation) keep their first-seen order.
    const Culture& culture = Culture::Current();
    std::vector<size_t> order(summary.Groups.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Indices are sorted rather than groups, and stable_sort keeps the first-seen order among
    // statuses that collate equal.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return culture.Compare(*summary.Groups[a].Status, *summary.Groups[b].Status) < 0;
    });
    std::vector<SummaryGroup> sorted;
    // One extra slot is reserved for the Ads Cost group appended below.
    sorted.reserve(order.size() + 1);
    for (size_t index : order) sorted.push_back(std::move(summary.Groups[index]));
    summary.Groups = std::move(sorted);
    SummaryGroup& ads = summary.Groups.emplace_back();
    ads.Status = "Ads Cost";
    // The Ads Cost group carries adsTotal as both profit and ads cost, and leaves its settlement
    // and product cost as constructed.
    ads.TotalProfit = adsTotal;
    ads.TotalAdsCost = adsTotal;

    // The loop also runs over the Ads Cost group, so adsTotal is counted in TotalProfit.
    for (const SummaryGroup& group : summary.Groups) {
        summary.TotalSettlement += group.TotalFinalSettlement;
        summary.TotalProductCost += group.TotalProductCost;
        summary.TotalProfit += group.TotalProfit;
    }
    return summary;
}
