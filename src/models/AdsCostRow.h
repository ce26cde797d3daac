#pragma once
// One data row of a statement's "Ads Cost" sheet, with the date taken from its deduction period.
#include <optional>
#include <string>

#include "platform/DateTime.h"
#include "platform/Decimal.h"

struct AdsCostRow {
    std::optional<std::string> DeductionDuration;
    std::optional<std::string> CampaignID;
    std::optional<Decimal> TotalAdsCost;
    std::optional<DateTime> DeductionDate;
};
