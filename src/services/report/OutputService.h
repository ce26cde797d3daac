#pragma once
// The console summary table and the report workbook.
#include <string>
#include <vector>

#include "services/domain/ReportRows.h"
#include "models/MissingOrderData.h"
#include "models/SummaryGroup.h"
#include "platform/DateTime.h"
#include "platform/Decimal.h"
#include "platform/Disk.h"

class OutputService {
public:
    // The report is written through `disk`.
    explicit OutputService(Disk& disk) : disk_(disk) {}

    // Prints the groups as a fixed-width table with a grand total line.
    void PrintTable(const std::vector<SummaryGroup>& groups, const Decimal& totalSettlement,
                    const Decimal& totalProductCost, const Decimal& totalProfit) const;
    // The status text shown in the table's narrow status column.
    std::string ShortenStatus(const std::string& status) const;
    // "Rs. " + the amount in the culture's number format with two decimals.
    std::string FormatMoney(const Decimal& amount) const;

    // Writes the report workbook to `path` (atomically; the folder is created when missing),
    // or, when a file of that name exists, beside it under the first free numbered name (a report
    // of the same dates finished within the same second): never over another file. Returns the
    // path written, as UTF-8 text. Its document properties say it was created at `createdUtc`.
    std::string ExportToExcel(const std::vector<SummaryGroup>& groups, const Decimal& totalSettlement,
                              const Decimal& totalProductCost, const Decimal& totalProfit,
                              const ReportRows& rows, const std::vector<MissingOrderData>& missingOrders,
                              const std::string& path, const DateTime& createdUtc) const;

private:
    Disk& disk_;
};
