#include "services/operations/StatusSummary.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "platform/Culture.h"
#include "platform/TaskPool.h"
#include "platform/Text.h"
#include "services/domain/CheckedSum.h"
#include "services/domain/OrderFreeSum.h"

namespace {

// Status groups in first-seen order; keys view the rows' own texts, which outlive the summary.
struct StatusGroups {
    std::vector<SummaryGroup> Groups;
    std::unordered_map<std::string_view, size_t> GroupOfStatus;

    SummaryGroup& Of(std::string_view status) {
        auto [it, added] = GroupOfStatus.emplace(status, Groups.size());
        if (added) {
            Groups.emplace_back();
            Groups.back().Status = std::string(status);
        }
        return Groups[it->second];
    }

    static void Add(SummaryGroup& group, const SummaryGroup& more) {
        group.TotalFinalSettlement += more.TotalFinalSettlement;
        group.TotalProductCost += more.TotalProductCost;
        group.TotalProfit += more.TotalProfit;
        group.Count = CheckedSum(group.Count, more.Count);
        group.TotalProducts = CheckedSum(group.TotalProducts, more.TotalProducts);
    }

    void AddRow(const MergedRow& row) {
        SummaryGroup& group = Of(Text::TrimmedView(*row.XLSX_LiveOrderStatus));
        group.TotalFinalSettlement += row.FinalSettlementAmount;
        group.TotalProductCost += row.ProductCost;
        group.TotalProfit += row.Profit;
        group.Count = CheckedSum(group.Count, 1);
        group.TotalProducts = CheckedSum(group.TotalProducts, row.QuantityUsed);
    }
};

// The groups of every row, summed in slices side by side and the slices added in order; none when
// an amount or quantity is too large for sums in slices to be those of one row after another.
std::optional<std::vector<SummaryGroup>> SumInSlices(const std::vector<MergedRow>& rows) {
    TaskPool& pool = TaskPool::Shared();
    const std::vector<size_t> bounds = pool.Slices(rows.size());
    const size_t slices = bounds.size() - 1;
    std::vector<StatusGroups> sliceGroups(slices);
    std::vector<int64_t> quantityMagnitudes(slices, 0);
    std::vector<char> fits(slices, 1);
    pool.ForEach(slices, [&](size_t slice) {
        try {
            for (size_t i = bounds[slice]; i < bounds[slice + 1]; ++i) {
                const MergedRow& row = rows[i];
                if (!OrderFreeSum::Fits(row.FinalSettlementAmount) || !OrderFreeSum::Fits(row.ProductCost) ||
                    !OrderFreeSum::Fits(row.Profit)) {
                    fits[slice] = 0;
                    return;
                }
                quantityMagnitudes[slice] += std::abs(int64_t{row.QuantityUsed});
                sliceGroups[slice].AddRow(row);
            }
        } catch (...) {
            // A slice's quantities overflowed: the rows are added one after another instead.
            fits[slice] = 0;
        }
    });
    if (std::find(fits.begin(), fits.end(), 0) != fits.end()) return std::nullopt;
    if (!OrderFreeSum::FitsInt(std::accumulate(quantityMagnitudes.begin(), quantityMagnitudes.end(), int64_t{0})) ||
        !OrderFreeSum::FitsInt(static_cast<int64_t>(rows.size())))
        return std::nullopt;
    StatusGroups all;
    for (const StatusGroups& slice : sliceGroups)
        for (const SummaryGroup& group : slice.Groups) StatusGroups::Add(all.Of(*group.Status), group);
    // The keys view the slices' status texts, which go with them.
    return std::move(all.Groups);
}

}  // namespace

StatusSummary BuildStatusSummary(const std::vector<MergedRow>& rows, const Decimal& adsTotal) {
    StatusSummary summary;
    if (std::optional<std::vector<SummaryGroup>> groups = SumInSlices(rows)) {
        summary.Groups = std::move(*groups);
    } else {
        // Any failure is then the one of the first row whose sum overflows.
        StatusGroups sequential;
        for (const MergedRow& row : rows) sequential.AddRow(row);
        summary.Groups = std::move(sequential.Groups);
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
