#pragma once
// The numeric date and time forms a culture reads: three numbers joined by one separator ("/",
// "-", "." or the culture's own) in the culture's order, or year first with a four-digit year;
// optionally followed, after spaces or "T", by a 24-hour or 12-hour time. Two-digit years pivot at
// 2049. Impossible dates are rejected. The culture's own patterns are tried elsewhere (by ICU).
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

    // The order of day, month and year in a date pattern such as "dd/MM/yyyy".
    static Order OrderOf(std::string_view pattern);
    // The literal between the first two fields of a date pattern ("/" for "dd/MM/yyyy").
    static std::string SeparatorOf(std::string_view pattern);

private:
    std::optional<int> ParseDesignatedHour(int hour, std::string_view designator) const;

    Conventions conventions_;
    std::string amLower_, pmLower_;
};
