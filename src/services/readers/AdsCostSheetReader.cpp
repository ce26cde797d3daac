// FileReaderService::ReadAdsCostSheet: the "Ads Cost" sheet of a payment statement, with the date
// taken from each charge's deduction period.
#include "platform/Console.h"
#include "platform/Culture.h"
#include "platform/DateTime.h"
#include "platform/FileSystem.h"
#include "platform/Regex.h"
#include "platform/Text.h"
#include "services/readers/FileReaderService.h"
#include "services/readers/HeaderedSheetReader.h"

namespace {

const std::vector<std::string_view> DeductionDurationAliases = {"Deduction Duration", "DeductionDuration",
                                                                "Duration"};
const std::vector<std::string_view> CampaignIdAliases = {"Campaign ID", "CampaignID", "Campaign Id"};
const std::vector<std::string_view> TotalAdsCostAliases = {"Total Ads Cost", "TotalAdsCost", "Ads Cost",
                                                           "Total Cost"};

// The title row and the header row come before the data.
constexpr HeaderedSheetLayout AdsLayout{true, 3, "Warning: could not parse Ads Cost row: "};

// The formats a whole duration text may have, tried in this order: a slash date whose first two
// numbers could both be a month is read month first, a hyphen date day first.
constexpr std::string_view DurationDateFormats[] = {"dd-MM-yyyy", "yyyy-MM-dd", "MM/dd/yyyy", "dd/MM/yyyy"};
// The first date inside a longer duration text ("01-06-2024 - 07-06-2024").
constexpr std::string_view EmbeddedDatePattern = R"(\d{1,2}[/-]\d{1,2}[/-]\d{2,4})";

std::optional<DateTime> DeductionDate(const std::optional<std::string>& duration) {
    if (Text::IsBlank(duration)) return std::nullopt;
    for (const std::string_view format : DurationDateFormats) {
        if (const auto date = DateTime::FromExactPattern(*duration, format)) return date;
    }
    static const Regex embeddedDate(EmbeddedDatePattern);
    const auto match = embeddedDate.FirstMatch(*duration);
    if (!match) return std::nullopt;
    return Culture::Current().ParseDateTime(match->front());
}

}  // namespace

std::vector<AdsCostRow> FileReaderService::ReadAdsCostSheet(const std::string& path) const {
    std::vector<AdsCostRow> rows;
    const WorkbookReader workbook(FileSystem::PathFromUtf8(path));
    const std::optional<size_t> sheet = workbook.FindWorksheet("Ads Cost");
    if (!sheet) return rows;

    std::optional<uint32_t> durationColumn, campaignColumn, costColumn;
    const bool used = HeaderedSheetReader::Read(
        workbook, *sheet, AdsLayout,
        [&](const HeaderMap& headers) {
            durationColumn = headers.FindColumn(DeductionDurationAliases);
            campaignColumn = headers.FindColumn(CampaignIdAliases);
            costColumn = headers.FindColumn(TotalAdsCostAliases);
            return HeaderedSheetReader::FoundColumns({durationColumn, campaignColumn, costColumn});
        },
        [&](const SheetRow& row) {
            AdsCostRow ads;
            ads.DeductionDuration = CellTextInColumn(row, durationColumn);
            ads.CampaignID = CellTextInColumn(row, campaignColumn);
            const auto cost = AmountTextInColumn(row, costColumn);
            ads.TotalAdsCost = parser_.ParseDecimal(cost);
            ads.DeductionDate = DeductionDate(ads.DeductionDuration);
            rows.push_back(std::move(ads));
        });
    if (used) Console::Current().WriteLine("Read " + std::to_string(rows.size()) + " rows from Ads Cost sheet.");
    return rows;
}
