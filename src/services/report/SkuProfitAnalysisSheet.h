#pragma once
// The "SKU Profit Analysis" sheet: which products earn or lose money.
#include <vector>

#include "services/domain/ReportRows.h"
#include "platform/xlsx/write/WorkbookWriter.h"

class SkuProfitAnalysisSheet {
public:
    // Adds the sheet with one row per product of SkuProfitAnalysis::Build.
    static void Add(Xlsx::WorkbookWriter& book, const ReportRows& rows);
};
