#pragma once
// The "Summary" sheet: the status totals with a grand total line, as the console table shows them.
#include <vector>

#include "models/SummaryGroup.h"
#include "platform/Decimal.h"
#include "platform/xlsx/write/WorkbookWriter.h"

class SummarySheet {
public:
    // Adds the sheet: one row per group in list order, then "Grand Total" with the groups' summed
    // counts and the caller's three totals; all in a thin grid, header and total rows bold; beside it a bar
    // chart of the groups' profit.
    static void Add(Xlsx::WorkbookWriter& book, const std::vector<SummaryGroup>& groups, const Decimal& totalSettlement,
                    const Decimal& totalProductCost, const Decimal& totalProfit);

private:
    // A bar chart "Profit by status" of the group rows' Profit column, right of the table.
    static void AddProfitChart(Xlsx::WorksheetWriter& sheet, const std::vector<SummaryGroup>& groups);
};
