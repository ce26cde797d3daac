#pragma once
// The summary of a finished compute-profit run as JSON, for scripts that collect many sellers'
// runs: amounts as exact decimal strings, never binary floating point.
#include <string>

#include "services/operations/ProfitCalculationService.h"

// {"seller", "from", "to", "report", "groups": [{"status", "orders", "settlement", "productCost",
// "profit"}, ...], "total": {...}}; the groups in the console table's order, texts and the report's
// path in UTF-8.
std::string RunSummaryJson(const std::string& seller, const ProfitRun& run);
