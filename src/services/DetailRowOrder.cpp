/*
 * Orders the report rows for the detail sheet by a fixed ranking of live order statuses, then by
 * order date, and returns row positions instead of moving the rows.
 */
#include "services/DetailRowOrder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <numeric>

#include "platform/Text.h"
#include "services/ReportRowText.h"

namespace {

constexpr std::array<std::string_view, 9> RankedStatuses = {
    "Delivered", "Exchange", "Return", "Cancelled", "Shipped",
    "Affiliate Fee", "Product Claims", "RTO_LOCKED", "Others",
};
// Unranked statuses get 10, one past the last rank of 9, so they sort after every listed status.
constexpr int UnrankedStatus = static_cast<int>(RankedStatuses.size()) + 1;

}  // namespace

int DetailRowOrder::StatusRank(std::string_view status) {
    for (std::size_t i = 0; i < RankedStatuses.size(); ++i) {
        // Ranks are 1-based positions in RankedStatuses, so "RETURN" matches "Return" and gets 3.
        if (Text::EqualsAsciiCaseBlind(status, RankedStatuses[i])) return static_cast<int>(i) + 1;
    }
    return UnrankedStatus;
}

std::vector<std::size_t> DetailRowOrder::Sort(const std::vector<MergedRow>& rows) {
    // The keys are taken once into a compact array, so comparisons neither look up ranks nor
    // wander through the large row records.
    struct Key {
        int Rank;
        // Absent dates sort before every date.
        int64_t Date;
    };
    std::vector<Key> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& date = rows[i].OrderDate;
        keys[i] = {StatusRank(TextOrEmpty(rows[i].XLSX_LiveOrderStatus)),
                   date ? date->TotalMilliseconds() : std::numeric_limits<int64_t>::min()};
    }
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // stable_sort keeps rows with equal rank and date in input order; "Shipped" (5) sorts after
    // "Delivered" (1) whatever their dates.
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
        return keys[a].Rank != keys[b].Rank ? keys[a].Rank < keys[b].Rank : keys[a].Date < keys[b].Date;
    });
    return order;
}
