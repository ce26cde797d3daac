#pragma once
// The header map of a worksheet: column number to trimmed header text, in column order, and the
// lookup of a row's cell through a list of header aliases. Column order outranks alias order; an
// exact (case-blind) match anywhere outranks a "contains" match; an empty header never matches.
// Only non-empty headers are kept, as empty ones can never match.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/xlsx/read/SheetRow.h"
#include "services/domain/DataParsingService.h"

class HeaderMap {
public:
    // The header map of a header row: each cell's text with white space removed at both ends.
    // Raises what reading a cell's text raises.
    static HeaderMap FromRow(const SheetRow& row);

    // Adds a column's header (after the columns already added, which must be to its left).
    void Add(uint32_t column, std::string header);
    // The column a field with these aliases is read from (HeaderAliases::ByColumnOrder): the leftmost
    // whose header equals an alias (letters a-z case-blind); failing that, the leftmost whose header
    // contains one; else none.
    std::optional<uint32_t> FindColumn(const std::vector<std::string_view>& aliases) const;

    const std::vector<std::pair<uint32_t, std::string>>& Entries() const { return entries_; }

private:
    std::vector<std::pair<uint32_t, std::string>> entries_;
};

// The text of the row's cell in `column` (empty text for an empty cell); absent when there is no
// column. Raises what reading the cell's text raises.
std::optional<std::string> CellTextInColumn(const SheetRow& row, std::optional<uint32_t> column);

// Like CellTextInColumn, for a column of dates read with ParseDate: a date cell gives its date and
// time instead when the current culture reads its text back as that (formatting a date and
// reading it back costs more than the rest of its row).
CellDate DateCellInColumn(const SheetRow& row, std::optional<uint32_t> column);

// Like CellTextInColumn, for a column of amounts read with ParseDecimal: a number cell gives its
// value with a decimal point, since ParseDecimal drops every comma and a decimal comma of the
// user's culture ("12,5") would otherwise make 125 of 12.5.
std::optional<std::string> AmountTextInColumn(const SheetRow& row, std::optional<uint32_t> column);

// The text of the row's cell in the column found for `aliases` (HeaderMap::FindColumn); absent
// when no column matches.
std::optional<std::string> GetCellByPossibleHeaders(const SheetRow& row, const HeaderMap& headers,
                                                    const std::vector<std::string_view>& aliases);
