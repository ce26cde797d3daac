#pragma once
// The "SKU Profit Analysis" sheet: which products earn or lose money.
#include <vector>

#include "models/MergedRow.h"
#include "platform/xlsx/Workbook.h"

class SkuProfitAnalysisSheet {
public:
    // Adds the sheet with one row per product of SkuProfitAnalysis::Build.
    static void Add(Xlsx::Workbook& book, const std::vector<MergedRow>& rows);
};
