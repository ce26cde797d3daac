#pragma once
// The "Monthly Trend" sheet: the months of the range side by side, with a chart of their profit.
#include <vector>

#include "services/domain/ReportRows.h"
#include "platform/xlsx/write/WorkbookWriter.h"

class MonthlyTrendSheet {
public:
    // Adds the sheet: one row per month of the order dates of `rows`, earliest first, in a thin grid
    // under a bold, filled header; beside it a column chart of each month's profit, losses in the
    // loss colour.
    static void Add(Xlsx::WorkbookWriter& book, const ReportRows& rows);
};
