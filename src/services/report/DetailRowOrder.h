#pragma once
// The order of the report rows on the detail sheet: by status rank, then by order date.
#include <cstddef>
#include <vector>

#include "platform/TaskPool.h"
#include "services/domain/ReportRows.h"

class DetailRowOrder {
public:
    // Indices into `rows`, stably sorted by OrderStatus::DetailRank (an absent status ranks like
    // the empty one), then by order date with absent dates first. Worked out on `pool`.
    static std::vector<std::size_t> Sort(const ReportRows& rows, TaskPool& pool = TaskPool::Shared());
};
