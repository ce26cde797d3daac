#pragma once
// The user's culture, named by the first non-empty of LC_ALL, LC_MESSAGES and LANG (on Windows,
// when none is set, by the user's Windows locale, with the formats the user changed in its Region
// settings over the locale's own), with its conventions from ICU. C, POSIX or nothing means the
// invariant culture. Everything that depends on regional settings (number and
// money display, date texts, date parsing, collation, lower-casing) goes through here. Numbers are
// written with ASCII digits in every culture. Each culture is built once and kept for the life of
// the program, so references to it stay valid.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Decimal.h"
#include "platform/NumberSymbols.h"

class Culture {
public:
    // The current culture (from the environment on first use, or as set by SetCurrent).
    static const Culture& Current();
    // The invariant culture: ".", "," in groups of 3, "+" "-", currency "¤", "MM/dd/yyyy", "HH:mm:ss".
    static const Culture& Invariant();
    // Replaces the current culture, e.g. "de_DE", "en_IN", "C". Used by tests and tools.
    static void SetCurrent(const std::string& localeName);

    // Conventions a user set over those of their locale (Windows keeps them in the Region
    // settings); each one given replaces ICU's. Patterns are in ICU's form. One that would make
    // texts read ambiguously is not taken: a short date without day, month and year, a time
    // without hours and minutes, or number symbols where the decimal separator is empty, holds a
    // digit or equals the group separator (then none of the three number conventions is taken).
    struct Overrides {
        std::optional<std::string> ShortDatePattern = std::nullopt, LongTimePattern = std::nullopt,
                                   ShortTimePattern = std::nullopt;
        std::optional<std::string> DecimalSeparator = std::nullopt, GroupSeparator = std::nullopt;
        std::optional<std::vector<int>> GroupSizes = std::nullopt;  // as GroupSizes() gives them
        auto operator<=>(const Overrides&) const = default;
    };
    // Replaces the current culture with a locale's culture under `overrides`.
    static void SetCurrent(const std::string& localeName, const Overrides& overrides);

    ~Culture();
    Culture(const Culture&) = delete;
    Culture& operator=(const Culture&) = delete;

    // The ICU locale name ("en_US", "en_US_POSIX" for the invariant culture).
    const std::string& Name() const;
    bool IsInvariant() const;

    // Number symbols.
    const std::string& DecimalSeparator() const;
    const std::string& GroupSeparator() const;
    // Group sizes from the right, e.g. {3} or {3, 2} for en_IN; the last size repeats, except a
    // last 0, which ends the grouping ({3, 0}: 1234567 is 1234,567).
    const std::vector<int>& GroupSizes() const;
    const std::string& PositiveSign() const;
    const std::string& NegativeSign() const;
    const std::string& CurrencySymbol() const;
    // All number symbols at once, as the number parser takes them.
    const NumberSymbols& Symbols() const;

    // A number with exactly `decimals` places, rounded half away from zero, grouped:
    // 1234567.891 with 2 -> "1,234,567.89" (en_US), "12,34,567.89" (en_IN), "1.234.567,89" (de_DE).
    std::string FormatNumber(const Decimal& value, int decimals) const;
    // The culture's currency display with its own symbol, pattern and decimals.
    std::string FormatCurrency(const Decimal& value) const;

    // Date and time patterns (ICU SHORT date with yy widened to yyyy; MEDIUM time; SHORT time),
    // with U+202F and U+00A0 replaced by plain spaces.
    const std::string& ShortDatePattern() const;
    const std::string& LongTimePattern() const;
    const std::string& ShortTimePattern() const;
    // The separator between the parts of a time and between those of a short date.
    const std::string& TimeSeparator() const;
    const std::string& DateSeparator() const;
    // The 12-hour clock designators ("AM"/"PM", "am"/"pm", ...).
    const std::string& AMDesignator() const;
    const std::string& PMDesignator() const;
    // The text a workbook date cell shows: short date + " " + long time.
    std::string FormatDateTime(const DateTime& value) const;
    // The exact patterns dates are written with where the culture's calendar counts.
    enum class DatePattern {
        YearMonthDay,  // "yyyy-MM-dd"
    };
    // `value` written with an exact pattern in the culture's own calendar (ICU's for the culture:
    // th_TH counts the Buddhist era, fa_IR the Persian years, the invariant culture and most others
    // the Gregorian ones), always in ASCII digits: 2024-10-02 is "2567-10-02" under th_TH.
    std::string FormatDate(const DateTime& value, DatePattern pattern) const;
    // The text of a number cell: shortest round-trip digits, culture decimal separator, "-" for
    // negatives, no grouping; exponent form (1E+15, 1.5E-06) when the exponent is >= 15 or < -5.
    std::string FormatDouble(double value) const;

    // The culture's general date parsing: a date optionally followed by a time, in the forms the
    // culture accepts; no value when the text is not such a date.
    std::optional<DateTime> ParseDateTime(std::string_view text) const;
    // Whether ParseDateTime reads every FormatDateTime text back as the same date and time, the
    // fraction of a second dropped: a Gregorian calendar, ASCII digits and numeric patterns the
    // general date parsing takes, checked on sample dates too. Decided on first use and kept.
    bool ReadsBackDateTimeTexts() const;

    // Culture-aware ordering of two texts (ICU collation): <0, 0, >0.
    int Compare(std::string_view a, std::string_view b) const;
    // Lower-casing under this culture's rules.
    std::string ToLower(std::string_view text) const;

    struct Impl;
    // ICU's date formatters of a culture and the recently formatted date texts (defined in Culture.cpp).
    struct DateFormats;
    struct RecentTexts;
private:
    explicit Culture(std::unique_ptr<Impl> impl);
    // The culture of a locale name, built once and kept for the life of the program.
    static const Culture& Get(const std::string& localeName, const Overrides& overrides);
    std::unique_ptr<Impl> impl_;
};
