#pragma once
// When sums may be added up in slices side by side: adding the same amounts in another grouping
// gives the same exact Decimal (value and decimal places) and the same overflow only when no
// partial sum can round or overflow. These bounds make sure of it for any grouping of up to 2^31
// rows; a run whose amounts or quantities exceed them adds up one row after another.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "models/MergedRow.h"
#include "platform/Decimal.h"
#include "platform/ParallelFold.h"
#include "platform/TaskPool.h"

namespace OrderFreeSum {

// At most 4 decimal places and at most 15 digits: 2^31 such amounts, aligned to 4 places, stay
// below 2^96, where Decimal starts rounding.
inline bool Fits(const Decimal& amount) { return amount.Scale() <= 4 && amount.CoefficientBelow(1'000'000'000'000'000); }

// Whether the settlement, product cost and profit of `row` all fit.
inline bool AmountsFit(const MergedRow& row) {
    return Fits(row.FinalSettlementAmount) && Fits(row.ProductCost) && Fits(row.Profit);
}

// The largest magnitude each of `count` whole numbers may have for their sums, and the count
// itself, to be ints in any grouping; -1 (none fits) when the count alone is too large for an int.
inline int64_t IntShare(size_t count) {
    constexpr int64_t most = std::numeric_limits<int>::max();
    if (count > static_cast<size_t>(most)) return -1;
    return most / static_cast<int64_t>(std::max<size_t>(count, 1));
}

// Adds `rows` (a list as ParallelFold takes) up into a Result (default-constructible, with
// Merge(const Result& later)) with `add(result, row)`: in slices on `pool` when `fits(row)` holds
// for every row, otherwise one row after another. Either way the totals, and the failure raised, are those of adding the rows in
// order. `fits` and `add` must be safe to call on several threads at once for different results.
template <typename Result, typename Rows, typename Fits, typename Add>
Result SumRows(const Rows& rows, const Fits& fits, const Add& add, TaskPool& pool = TaskPool::Shared()) {
    struct NotOrderFree {};
    try {
        return ParallelFold<Result>(
            rows,
            [&](Result& slice, const auto& row) {
                if (!fits(row)) throw NotOrderFree{};
                add(slice, row);
            },
            pool);
    } catch (...) {
        // A row too large, or a slice that overflowed: any failure is then the one of the first row
        // whose sum overflows.
        Result sequential;
        for (const auto& row : rows) add(sequential, row);
        return sequential;
    }
}

}  // namespace OrderFreeSum
