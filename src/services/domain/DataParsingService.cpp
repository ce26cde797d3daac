#include "services/domain/DataParsingService.h"

#include "platform/Culture.h"
#include "platform/NumberParser.h"
#include "platform/Text.h"
#include "services/domain/KeyText.h"

namespace {

constexpr const char* Int32OverflowMessage = "Value was either too large or too small for an Int32.";

std::optional<Decimal> ToDecimal(const std::optional<NumberParser::Result>& number) {
    if (!number) return std::nullopt;
    return Decimal::ParseInvariant(number->ToScientificText());
}

}  // namespace

std::optional<DateTime> DataParsingService::ParseDate(const std::optional<std::string>& text) const {
    if (Text::IsBlank(text)) return std::nullopt;
    std::string trimmed = Text::Trim(*text);
    if (auto date = DateTime::FromIsoDate(trimmed)) return date;
    const Culture& culture = Culture::Current();
    if (auto date = culture.ParseDateTime(trimmed)) return date->Date();
    // A spreadsheet serial date, its time of day kept.
    auto serial = NumberParser::Parse(trimmed, NumberParser::FloatWithThousands, culture.Symbols());
    if (!serial) return std::nullopt;
    return DateTime::FromOADate(serial->ToDouble());
}

// The text of such a date cell holds a time, so it is never a bare yyyy-MM-dd, and the culture's
// general date parsing reads it as the cell's date and time, of which only the date is kept.
std::optional<DateTime> DataParsingService::ParseDate(const CellDate& cell) const {
    if (cell.Value) return cell.Value->Date();
    return ParseDate(cell.Text);
}

std::optional<int> DataParsingService::ParseInt(const std::optional<std::string>& text) const {
    if (Text::IsBlank(text)) return std::nullopt;
    std::string trimmed = Text::Trim(*text);
    const NumberSymbols& symbols = Culture::Current().Symbols();
    // A plain signed whole number is by far the usual case; it needs no decimal arithmetic.
    if (auto whole = NumberParser::Parse(trimmed, NumberParser::Integer, symbols); whole && whole->Digits.size() <= 10) {
        long long value = whole->Digits.empty() ? 0 : std::stoll(whole->Digits);
        if (whole->Negative) value = -value;
        if (value >= INT32_MIN && value <= INT32_MAX) return static_cast<int>(value);
    }
    // Otherwise a decimal number (beyond the amount range it is no number at all), truncated.
    auto number = ToDecimal(NumberParser::Parse(trimmed, NumberParser::Number, symbols));
    if (!number) return std::nullopt;
    if (*number >= Decimal(int64_t{INT32_MAX} + 1) || *number <= Decimal(int64_t{INT32_MIN} - 1))
        throw OverflowException(Int32OverflowMessage);
    return static_cast<int>(number->TruncateToInt64());
}

std::optional<Decimal> DataParsingService::ParseDecimal(const std::optional<std::string>& text) const {
    if (Text::IsBlank(text)) return std::nullopt;
    // Commas are never decimal separators here: 12,5 is 125 in every culture.
    std::string prepared;
    for (char c : Text::Trim(*text))
        if (c != ',') prepared.push_back(c);
    if (auto value = ToDecimal(NumberParser::Parse(prepared, NumberParser::Any, Culture::Invariant().Symbols())))
        return value;
    return ToDecimal(NumberParser::Parse(prepared, NumberParser::Any, Culture::Current().Symbols()));
}

std::string DataParsingService::NormalizeKey(std::string_view text) const { return KeyText::Normalize(text); }

std::optional<Decimal> DataParsingService::TryFindPrice(const PriceMap& prices, std::string_view sku,
                                                        std::string_view size) const {
    return prices.TryFind(sku, size);
}
