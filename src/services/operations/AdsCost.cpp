/*
 * Totals the advertising cost of a date range. ProcessAdsCostData reads every .xlsx statement in
 * the payments folder and gathers their rows. SumAdsCost then filters those rows by day, keeps one
 * row per (campaign, duration) charge and sums the amounts. A statement whose read throws is
 * reported and skipped, and the rest still count.
 */
#include "services/operations/AdsCost.h"

#include <exception>
#include <string>
#include <unordered_set>

#include "platform/Console.h"
#include "platform/Culture.h"
#include "platform/FileSystem.h"
#include "services/operations/ProfitCalculationService.h"

namespace {

// An unambiguous text for an optional text, so that absent and empty differ.
void AppendKeyPart(std::string& key, const std::optional<std::string>& part) {
    // An absent part is written as a lone 'A' and a present part as "length:text", so absent then
    // "5" gives "A1:5" while empty then "5" gives "0:1:5".
    if (!part) {
        key += 'A';
        return;
    }
    key += std::to_string(part->size());
    key += ':';
    key += *part;
}

}  // namespace

AdsCostTotal SumAdsCost(const std::vector<AdsCostRow>& rows, const DateTime& startDate, const DateTime& endDate) {
    // Cutting both bounds and each deduction date to the day makes whole days inclusive: an end
    // time of 10:00 still admits a deduction at 23:00 that day.
    const DateTime first = startDate.Date();
    const DateTime last = endDate.Date();
    AdsCostTotal result;
    std::unordered_set<std::string> charges;
    for (const AdsCostRow& row : rows) {
        if (!row.DeductionDate) continue;
        const DateTime day = row.DeductionDate->Date();
        if (day < first || day > last) continue;
        std::string key;
        AppendKeyPart(key, row.CampaignID);
        AppendKeyPart(key, row.DeductionDuration);
        // The set takes the key by move; a failed insert means an earlier row already claimed this
        // charge, so the row adds nothing.
        if (!charges.insert(std::move(key)).second) continue;
        ++result.DistinctRecords;
        if (row.TotalAdsCost) result.Total += *row.TotalAdsCost;
    }
    return result;
}

void ProfitCalculationService::ProcessAdsCostData(const std::string& paymentsFolder, const DateTime& startDate,
                                                  const DateTime& endDate) {
    Console& console = Console::Current();
    // The total is reset before reading, so a folder with no statements leaves zero rather than an
    // earlier run's total.
    adsTotal_ = Decimal();
    std::vector<AdsCostRow> rows;
    const std::vector<FileSystem::FileEntry> files = disk_.ListFiles(FileSystem::PathFromUtf8(paymentsFolder), ".xlsx");
    ProgressLine& progress = console.Progress();
    progress.BeginFiles("Reading ads cost sheets", files);
    for (const FileSystem::FileEntry& file : files) {
        // One unreadable statement must not cost the ads of the others.
        try {
            console.WriteLine("Processing Ads Cost data from: " + file.Name);
            std::vector<AdsCostRow> fileRows = reader_.ReadAdsCostSheet(file.Path.string());
            // The rows are moved into one list across files, so a charge repeated in two
            // statements is still caught once by SumAdsCost.
            rows.insert(rows.end(), std::make_move_iterator(fileRows.begin()), std::make_move_iterator(fileRows.end()));
        } catch (const std::exception& error) {
            console.WriteLine("Warning: Could not process Ads Cost sheet in " + file.Name + ": " + error.what());
        }
        progress.FileDone();
    }
    progress.End();
    const AdsCostTotal total = SumAdsCost(rows, startDate, endDate);
    adsTotal_ = total.Total;
    console.WriteLine("Total distinct Ads Cost records: " + std::to_string(total.DistinctRecords));
    console.WriteLine("Total Ads Cost (within date range): " + Culture::Current().FormatCurrency(adsTotal_));
}
