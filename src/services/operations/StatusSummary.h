#pragma once
// Totals of a compute-profit run per order status, closed by the "Ads Cost" group.
#include <string>
#include <vector>

#include "services/domain/ReportRows.h"
#include "models/SummaryGroup.h"
#include "platform/Decimal.h"

struct StatusSummary {
    // One group per trimmed status in the culture's collation order, then "Ads Cost".
    std::vector<SummaryGroup> Groups;
    Decimal TotalSettlement;
    Decimal TotalProductCost;
    Decimal TotalProfit;
};

// Groups the rows by trimmed status (exact comparison) and adds the ads total as the last group.
StatusSummary BuildStatusSummary(const ReportRows& rows, const Decimal& adsTotal);
