#pragma once
// The order of the report rows on the detail sheet: by status rank, then by order date.
#include <cstddef>
#include <string_view>
#include <vector>

#include "models/MergedRow.h"

class DetailRowOrder {
public:
    // The rank of a live order status (1 "Delivered" ... 9 "Others"), letters a-z compared
    // case-blind, no trimming; every other status, the empty one included, ranks after them.
    static int StatusRank(std::string_view status);

    // Indices into `rows`, stably sorted by status rank (an absent status ranks like the empty
    // one), then by order date with absent dates first.
    static std::vector<std::size_t> Sort(const std::vector<MergedRow>& rows);
};
