#pragma once
// The advertising cost of a date range, from the "Ads Cost" rows of every payment statement.
#include <vector>

#include "models/AdsCostRow.h"
#include "platform/DateTime.h"
#include "platform/Decimal.h"

struct AdsCostTotal {
    // Distinct (campaign, deduction duration) charges of the range, also those without an amount.
    int DistinctRecords = 0;
    Decimal Total;
};

// Keeps the rows whose deduction date lies in [startDate, endDate] (date part only), the first of
// each (CampaignID, DeductionDuration) pair, and sums their present amounts as the sheet signs them.
AdsCostTotal SumAdsCost(const std::vector<AdsCostRow>& rows, const DateTime& startDate, const DateTime& endDate);
