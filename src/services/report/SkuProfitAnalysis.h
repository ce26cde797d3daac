#pragma once
// The per-product totals of the "SKU Profit Analysis" sheet.
#include <vector>

#include "services/domain/ReportRows.h"
#include "platform/Decimal.h"
#include "services/report/SkuProfitRow.h"

class SkuProfitAnalysis {
public:
    // One record per (SKU, size) pair of the rows with a non-blank SKU, compared exactly, in the
    // order the pairs first appear; stably sorted by orders, most first; records whose profit and
    // settlement are both zero are left out.
    static std::vector<SkuProfitRow> Build(const ReportRows& rows);

    // Settlement per unit in exact decimal division; 0 when the quantity is not positive.
    static Decimal AverageSellingPrice(const SkuProfitRow& product);
};
