#include "services/report/DetailRowOrder.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

#include "platform/TaskPool.h"
#include "services/domain/OrderStatus.h"
#include "services/report/ReportRowText.h"

std::vector<std::size_t> DetailRowOrder::Sort(const ReportRows& rows) {
    // The keys are taken once into a compact array, so comparisons neither look up ranks nor
    // make rows again; they are taken in slices side by side, as a joined row is made to be read.
    struct Key {
        int Rank;
        // Absent dates sort before every date.
        int64_t Date;
    };
    std::vector<Key> keys(rows.size());
    TaskPool& pool = TaskPool::Shared();
    const std::vector<std::size_t> bounds = pool.Slices(rows.size());
    pool.ForEach(bounds.size() - 1, [&](std::size_t slice) {
        for (std::size_t i = bounds[slice]; i < bounds[slice + 1]; ++i) {
            const MergedRow row = rows[i];
            const auto& date = row.OrderDate;
            keys[i] = {OrderStatus::DetailRank(TextOrEmpty(row.XLSX_LiveOrderStatus)),
                       date ? date->TotalMilliseconds() : std::numeric_limits<int64_t>::min()};
        }
    });
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
        return keys[a].Rank != keys[b].Rank ? keys[a].Rank < keys[b].Rank : keys[a].Date < keys[b].Date;
    });
    return order;
}
