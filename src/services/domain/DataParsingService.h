#pragma once
// Forgiving text-to-value parsers shared by every reader, and the key normalisation and price
// lookup of the price list. Stateless; results depend on the current culture.
#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"
#include "platform/Decimal.h"
#include "services/domain/PriceMap.h"

// A cell for ParseDate: its text, or, for a date cell whose text the current culture reads back as
// its own date and time, that date and time (no text is made).
struct CellDate {
    std::optional<DateTime> Value;
    std::optional<std::string> Text;
};

class DataParsingService {
public:
    // "yyyy-MM-dd" exactly, else the culture's general date parsing (time dropped), else an OLE
    // Automation serial (time kept); no value otherwise.
    std::optional<DateTime> ParseDate(const std::optional<std::string>& text) const;
    // ParseDate of a cell: the same date as ParseDate of its text gives.
    std::optional<DateTime> ParseDate(const CellDate& cell) const;
    // A whole number; fractions truncate towards zero. Raises OverflowException("Value was either
    // too large or too small for an Int32.") for a valid number outside 32 bits.
    std::optional<int> ParseInt(const std::optional<std::string>& text) const;
    // An amount keeping the scale of the text; commas are removed first; invariant culture first,
    // then the current culture.
    std::optional<Decimal> ParseDecimal(const std::optional<std::string>& text) const;

    // KeyText::Normalize: trimmed and lower-cased by invariant rules (callers pass an absent text as empty).
    std::string NormalizeKey(std::string_view text) const;
    // PriceMap::TryFind: exact key, then the SKU without size, then the first size of the SKU in map
    // order. Callers pass an absent text as empty, which it equals here.
    std::optional<Decimal> TryFindPrice(const PriceMap& prices, std::string_view sku, std::string_view size) const;
};
