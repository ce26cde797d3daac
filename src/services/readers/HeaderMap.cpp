/*
 * Builds a worksheet's header map from the trimmed texts of a header row and resolves aliases
 * through HeaderAliases::ByColumnOrder. It then reads a row's cell in the found column as text,
 * date or amount, and a missing column passes through as no value.
 */
#include "services/readers/HeaderMap.h"

#include "platform/Culture.h"
#include "platform/Text.h"
#include "services/readers/HeaderAliases.h"

HeaderMap HeaderMap::FromRow(const SheetRow& row) {
    HeaderMap headers;
    for (const SheetCell& cell : row.Cells) headers.Add(cell.Column, Text::Trim(row.Text(cell.Column)));
    return headers;
}

void HeaderMap::Add(uint32_t column, std::string header) {
    if (!header.empty()) entries_.emplace_back(column, std::move(header));
}

std::optional<uint32_t> HeaderMap::FindColumn(const std::vector<std::string_view>& aliases) const {
    std::vector<std::string_view> headers;
    headers.reserve(entries_.size());
    for (const auto& entry : entries_) headers.push_back(entry.second);
    // ByColumnOrder gives a position in entries_, not a sheet column, so it is mapped back: with
    // headers only in columns 1 and 4, position 1 becomes column 4.
    const std::optional<std::size_t> found = HeaderAliases::ByColumnOrder(headers, aliases);
    if (!found) return std::nullopt;
    return entries_[*found].first;
}

std::optional<std::string> CellTextInColumn(const SheetRow& row, std::optional<uint32_t> column) {
    if (!column) return std::nullopt;
    return row.Text(*column);
}

CellDate DateCellInColumn(const SheetRow& row, std::optional<uint32_t> column) {
    if (!column) return {};
    // The cell's date is used only when the culture reads its own date text back unchanged, so the
    // result equals parsing the text; otherwise the text goes to ParseDate.
    if (auto date = row.Date(*column); date && Culture::Current().ReadsBackDateTimeTexts()) return {date, std::nullopt};
    return {std::nullopt, row.Text(*column)};
}

std::optional<std::string> AmountTextInColumn(const SheetRow& row, std::optional<uint32_t> column) {
    if (!column) return std::nullopt;
    const SheetCell* cell = row.Find(*column);
    // A number cell is formatted invariantly, so 12.5 reaches ParseDecimal as "12.5" whatever the
    // user's culture.
    if (cell != nullptr && cell->Kind == SheetCell::ValueKind::Number)
        return Culture::Invariant().FormatDouble(cell->Number);
    return row.Text(*column);
}

std::optional<std::string> GetCellByPossibleHeaders(const SheetRow& row, const HeaderMap& headers,
                                                    const std::vector<std::string_view>& aliases) {
    return CellTextInColumn(row, headers.FindColumn(aliases));
}
