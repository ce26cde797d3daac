#include "services/DetailRowOrder.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "platform/Text.h"

namespace {

constexpr std::array<std::string_view, 9> RankedStatuses = {
    "Delivered", "Exchange", "Return", "Cancelled", "Shipped",
    "Affiliate Fee", "Product Claims", "RTO_LOCKED", "Others",
};
constexpr int UnrankedStatus = static_cast<int>(RankedStatuses.size()) + 1;

}  // namespace

int DetailRowOrder::StatusRank(std::string_view status) {
    for (std::size_t i = 0; i < RankedStatuses.size(); ++i) {
        if (Text::EqualsAsciiCaseBlind(status, RankedStatuses[i])) return static_cast<int>(i) + 1;
    }
    return UnrankedStatus;
}

std::vector<std::size_t> DetailRowOrder::Sort(const std::vector<MergedRow>& rows) {
    // The rank is looked up once per row, not once per comparison.
    std::vector<int> ranks(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& status = rows[i].XLSX_LiveOrderStatus;
        ranks[i] = StatusRank(status ? std::string_view(*status) : std::string_view());
    }
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (ranks[a] != ranks[b]) return ranks[a] < ranks[b];
        // std::optional orders an absent value before every present one.
        return rows[a].OrderDate < rows[b].OrderDate;
    });
    return order;
}
