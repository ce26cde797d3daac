#include "services/report/DetailRowOrder.h"

#include <cstdint>
#include <limits>

#include "platform/FreshList.h"
#include "platform/ParallelSort.h"
#include "services/domain/OrderStatus.h"
#include "services/report/ReportRowText.h"

std::vector<std::size_t> DetailRowOrder::Sort(const ReportRows& rows, TaskPool& pool) {
    // The keys are taken once into a compact array, in slices side by side, so comparisons
    // neither look up ranks nor make rows again. The row's index is the last key: no two keys are then
    // equal, and any sort gives the one stable order.
    struct Key {
        int Rank;
        // Absent dates sort before every date.
        int64_t Date;
        std::size_t Index;
    };
    // Lists new to the process are touched on every core (FreshList.h).
    std::vector<Key> keys;
    MakeFreshList(keys, rows.size(), rows.size(), pool);
    const std::vector<std::size_t> slices = pool.Slices(rows.size());
    pool.ForEach(slices.size() - 1, [&](std::size_t slice) {
        for (std::size_t i = slices[slice]; i < slices[slice + 1]; ++i) {
            const MergedRow row = rows[i];
            const auto& date = row.OrderDate;
            keys[i] = {OrderStatus::DetailRank(TextOrEmpty(row.XLSX_LiveOrderStatus)),
                       date ? date->TotalMilliseconds() : std::numeric_limits<int64_t>::min(), i};
        }
    });
    ParallelSort(keys, [](const Key& a, const Key& b) {
        if (a.Rank != b.Rank) return a.Rank < b.Rank;
        return a.Date != b.Date ? a.Date < b.Date : a.Index < b.Index;
    }, pool);
    std::vector<std::size_t> order;
    MakeFreshList(order, rows.size(), rows.size(), pool);
    pool.ForEach(slices.size() - 1, [&](std::size_t slice) {
        for (std::size_t i = slices[slice]; i < slices[slice + 1]; ++i) order[i] = keys[i].Index;
    });
    return order;
}
