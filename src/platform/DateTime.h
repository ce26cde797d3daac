#pragma once
// A calendar date (years 1..9999, proleptic Gregorian) with a time of day to the millisecond and
// no time zone.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class DateTime {
public:
    // 0001-01-01 00:00:00.000.
    constexpr DateTime() = default;

    // No value when a part is out of range (month 13, 30 February, hour 24, year 0 ...).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0);
    // The machine's clock read once: its local date and time, and the same moment in UTC.
    struct ClockReading;
    static ClockReading ReadClock();
    // The local date and time of the machine now.
    static DateTime Now();

    // An OLE Automation serial: the whole part counts days from 1899-12-30, the fraction is the time
    // of day rounded to the millisecond; for negative serials the whole part counts back while the
    // fraction still adds time forwards (-1.25 is 1899-12-29 06:00). No value outside the open
    // interval (-657435, 2958466) or for NaN and infinities.
    static std::optional<DateTime> FromOADate(double serial);
    // The inverse of FromOADate (for writing date cells and for tests).
    double ToOADate() const;

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    // Monday = 1 ... Sunday = 7.
    int DayOfWeekIso() const;

    // The same day at midnight.
    DateTime Date() const;
    // Milliseconds since 0001-01-01 00:00.
    int64_t TotalMilliseconds() const { return ms_; }
    static DateTime FromTotalMilliseconds(int64_t ms);

    // `text` read by an exact pattern of "dd", "MM", "yyyy" (ASCII digits, exactly that many) and
    // literal characters, nothing around it; no value when it does not fit or is no calendar date.
    static std::optional<DateTime> FromExactPattern(std::string_view text, std::string_view pattern);
    // FromExactPattern with "yyyy-MM-dd". The inverse of ToIsoDate.
    static std::optional<DateTime> FromIsoDate(std::string_view text);
    // "yyyy-MM-dd".
    std::string ToIsoDate() const;
    // "yyyy-MM-dd HH:mm:ss".
    std::string ToIsoDateTime() const;
    // "yyyyMMdd_HHmmss".
    std::string ToFileStamp() const;

    friend bool operator==(const DateTime&, const DateTime&) = default;
    friend auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    int64_t ms_ = 0;
};

struct DateTime::ClockReading {
    DateTime Local;
    DateTime Utc;
};
