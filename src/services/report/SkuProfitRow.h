#pragma once
// The totals of one product (one pair of SKU and size) on the "SKU Profit Analysis" sheet.
#include <cstdint>
#include <string>

#include "platform/Decimal.h"

struct SkuProfitRow {
    std::string SKU{};
    std::string Size{};
    int64_t TotalOrders = 0;
    int64_t TotalQuantity = 0;
    // The largest product price among the group's rows that have one; 0 when none has.
    Decimal RealProductPrice{};
    Decimal TotalProductCost{};
    Decimal TotalSettlement{};
    Decimal ProfitLoss{};
};
