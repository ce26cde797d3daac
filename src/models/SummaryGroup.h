#pragma once
// The totals of one status group, or of the closing "Ads Cost" group.
#include <optional>
#include <string>

#include "platform/Decimal.h"

struct SummaryGroup {
    std::optional<std::string> Status;
    Decimal TotalFinalSettlement;
    Decimal TotalProductCost;
    Decimal TotalProfit;
    int Count = 0;
    int TotalProducts = 0;
    Decimal TotalAdsCost;
};
