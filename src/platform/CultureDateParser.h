#pragma once
// The numeric date and time forms a culture reads: three numbers joined by one separator ("/",
// "-", "." or the culture's own) in the culture's order, or year first with a four-digit year;
// optionally followed, after spaces or "T", by a 24-hour or 12-hour time. Numbers are decimal digits
// of any script (ASCII or a culture's native ones). Two-digit years pivot at 2049. Impossible dates
// are rejected. The culture's own patterns are tried elsewhere (by ICU).
#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

class CultureDateParser {
public:
    enum class Order { DayMonthYear, MonthDayYear, YearMonthDay };
    struct Conventions {
        Order DateOrder = Order::MonthDayYear;
        std::string DateSeparator = "/";
        std::string TimeSeparator = ":";
        std::string DecimalSeparator = ".";
        std::string AM = "AM";
        std::string PM = "PM";
    };

    explicit CultureDateParser(Conventions conventions);

    // The date and time of `text` (already trimmed, no-break spaces already plain), or no value.
    std::optional<DateTime> Parse(std::string_view text) const;

    // Whether Parse reads every text that ICU writes with `datePattern` + " " + `timePattern` back
    // as the same date and time to the second, for years 1 to 9999 of the Gregorian calendar in
    // ASCII digits (the caller makes sure of those). It does when the date is day, month and
    // four-digit year in this parser's order joined twice by one separator, and the time is
    // hour, two-digit minute and second joined by ":" or the culture's time separator, 24-hour or
    // 12-hour with the designator last after spaces; anything else is not claimed.
    bool ReadsBackEveryText(std::string_view datePattern, std::string_view timePattern) const;

    // The order of day, month and year in a date pattern such as "dd/MM/yyyy".
    static Order OrderOf(std::string_view pattern);
    // The literal between the first two fields of a date pattern ("/" for "dd/MM/yyyy").
    static std::string SeparatorOf(std::string_view pattern);

private:
    std::optional<int> ParseDesignatedHour(int hour, std::string_view designator) const;

    Conventions conventions_;
    std::string amLower_, pmLower_;
};
