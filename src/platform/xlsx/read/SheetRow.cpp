/*
 * Gives the cells of a row as text. Find locates a cell by binary search over the cells, which are
 * in column order, and Text formats the cell by its kind through the current culture. Durations
 * are built here as total hours, minutes and seconds.
 */
#include "platform/xlsx/read/SheetRow.h"

#include <algorithm>
#include <cmath>

#include "platform/Culture.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/xlsx/CellReference.h"

namespace {

std::string TwoDigits(int64_t value) {
    // Pads only values below 10: 5 gives 05, and 42 stays 42.
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// Total hours, minutes and seconds of a duration given in days, with milliseconds when not zero.
std::string DurationText(double days, const std::string& where) {
    const double milliseconds = std::round(days * 86400000.0);  // rounds half away from zero
    // Keeps the magnitude below the int64 range so that the cast below is defined; a NaN also
    // fails this test.
    if (!(std::fabs(milliseconds) < 9.0e18)) {
        throw InvalidDataException("The duration in cell " + where + " is too large.");
    }
    const Culture& culture = Culture::Current();
    const std::string& separator = culture.TimeSeparator();
    const bool negative = milliseconds < 0;
    const int64_t total = static_cast<int64_t>(std::fabs(milliseconds));
    std::string text = (negative ? "-" : std::string()) + std::to_string(total / 3600000) +
                       separator + TwoDigits(total / 60000 % 60) + separator + TwoDigits(total / 1000 % 60);
    // Example with a colon separator: 1,250 ms gives 0:00:01 and the fraction 250, which is
    // written as 25 once its trailing zeros are dropped, so the text is 0:00:01.25. Likewise 1.5
    // days gives 36:00:00.
    if (const int64_t fraction = total % 1000) {
        std::string digits = std::to_string(1000 + fraction).substr(1);
        digits.erase(digits.find_last_not_of('0') + 1);
        text += culture.DecimalSeparator() + digits;
    }
    return text;
}

}  // namespace

const SheetCell* SheetRow::Find(uint32_t column) const {
    const auto found = std::lower_bound(Cells.begin(), Cells.end(), column,
                                        [](const SheetCell& cell, uint32_t wanted) { return cell.Column < wanted; });
    // Relies on Cells being in ascending column order, which the sheet reader keeps.
    return found != Cells.end() && found->Column == column ? &*found : nullptr;
}

std::string SheetRow::Text(uint32_t column) const {
    const SheetCell* cell = Find(column);
    if (cell == nullptr) return {};
    switch (cell->Kind) {
    case SheetCell::ValueKind::Blank:
        return {};
    case SheetCell::ValueKind::Text:
    case SheetCell::ValueKind::Error:
        return std::string(cell->TextValue());
    case SheetCell::ValueKind::Boolean:
        // Booleans are not localized.
        return cell->Boolean ? "TRUE" : "FALSE";
    case SheetCell::ValueKind::Number:
        return Culture::Current().FormatDouble(cell->Number);
    case SheetCell::ValueKind::Date: {
        const std::optional<DateTime> date = DateTime::FromOADate(cell->Number);
        if (!date) {
            throw InvalidDataException("The date in cell " + CellReference{Number, column}.ToString() +
                                       " lies outside the calendar.");
        }
        return Culture::Current().FormatDateTime(*date);
    }
    case SheetCell::ValueKind::Duration:
        return DurationText(cell->Number, CellReference{Number, column}.ToString());
    case SheetCell::ValueKind::Unreadable:
        // Content already names the cell and the sheet, so it becomes the message as it stands.
        throw InvalidDataException(cell->Content);
    }
    return {};
}

std::optional<DateTime> SheetRow::Date(uint32_t column) const {
    const SheetCell* cell = Find(column);
    if (cell == nullptr || cell->Kind != SheetCell::ValueKind::Date) return std::nullopt;
    return DateTime::FromOADate(cell->Number);
}
