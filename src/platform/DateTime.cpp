/*
 * Keeps a date and time as a count of milliseconds since 0001-01-01 00:00 in the proleptic
 * Gregorian calendar, for years 1 to 9999 with no time zone. FromParts, FromOADate,
 * FromExactPattern and the clock readers each reduce their input to that count and build the value
 * through FromTotalMilliseconds. The field getters and text writers turn the count back into a
 * date through CivilFromDays. The OLE Automation conversions shift the count by the 1899-12-30
 * epoch, and ReadClock turns one clock reading into both a local and a UTC value.
 */
#include "platform/DateTime.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int64_t MillisecondsPerSecond = 1000;
constexpr int64_t MillisecondsPerMinute = 60 * MillisecondsPerSecond;
constexpr int64_t MillisecondsPerHour = 60 * MillisecondsPerMinute;
constexpr int64_t MillisecondsPerDay = 24 * MillisecondsPerHour;

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
    // Indexed by month - 1, so month must be 1 to 12; FromParts checks the month before it calls
    // this.
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

// Days from 0001-01-01 to the given date (proleptic Gregorian).
int64_t DaysFromCivil(int year, int month, int day) {
    static constexpr int DaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int64_t previousYears = year - 1;
    // Counts the leap days of the previous years by the Gregorian rule: for 2001-01-01,
    // previousYears 2000 gives 730000 + 500 - 20 + 5 = 730485.
    int64_t days = previousYears * 365 + previousYears / 4 - previousYears / 100 + previousYears / 400;
    days += DaysBeforeMonth[month - 1] + (month > 2 && IsLeapYear(year) ? 1 : 0);
    return days + day - 1;
}

struct CivilDate {
    int Year, Month, Day;
};

CivilDate CivilFromDays(int64_t days) {
    // Whole 400-, 100-, 4- and 1-year cycles, then the month within the year.
    const int64_t cycles400 = days / 146097;
    days %= 146097;
    // A 400-year cycle holds 146097 days, a 100-year cycle 36524 and a 4-year cycle 1461. Day
    // 146096 gives cycles100 4, clamped to 3, then cycles4 24 and years 4, clamped to 3. That
    // leaves day 365 of year 400, which is December 31.
    int64_t cycles100 = days / 36524;
    if (cycles100 == 4) cycles100 = 3;  // the last day of a 400-year cycle
    days -= cycles100 * 36524;
    const int64_t cycles4 = days / 1461;
    days %= 1461;
    int64_t years = days / 365;
    if (years == 4) years = 3;  // the last day of a leap year
    days -= years * 365;
    CivilDate date{static_cast<int>(cycles400 * 400 + cycles100 * 100 + cycles4 * 4 + years + 1), 1, 1};
    while (days >= DaysInMonth(date.Year, date.Month)) days -= DaysInMonth(date.Year, date.Month++);
    // The month loop leaves the remainder as a zero-based day of the month.
    date.Day = static_cast<int>(days) + 1;
    return date;
}

// 1899-12-30, day 0 of the OLE Automation calendar.
const int64_t OADateEpochMilliseconds = DaysFromCivil(1899, 12, 30) * MillisecondsPerDay;
// 10000-01-01, the first instant after the range.
const int64_t EndMilliseconds = DaysFromCivil(10000, 1, 1) * MillisecondsPerDay;

DateTime FromCalendarTime(const tm& time, long nanoseconds) {
    // tm_sec can be 60 for a leap second, which FromParts would reject, so it is clamped to 59;
    // nanoseconds are truncated to whole milliseconds.
    return *DateTime::FromParts(time.tm_year + 1900, time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min,
                                std::min(time.tm_sec, 59), static_cast<int>(nanoseconds / 1000000));
}

}  // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
    // February 29 passes only in leap years through DaysInMonth, so 2023-02-29 gives no value.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return std::nullopt;
    return FromTotalMilliseconds(DaysFromCivil(year, month, day) * MillisecondsPerDay + hour * MillisecondsPerHour +
                                 minute * MillisecondsPerMinute + second * MillisecondsPerSecond + millisecond);
}

// Converts the same seconds to both local and UTC calendar time, so the two values name one
// instant.
DateTime::ClockReading DateTime::ReadClock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    tm utc{};
#ifdef _WIN32
    localtime_s(&local, &now.tv_sec);
    gmtime_s(&utc, &now.tv_sec);
#else
    localtime_r(&now.tv_sec, &local);
    gmtime_r(&now.tv_sec, &utc);
#endif
    return {FromCalendarTime(local, now.tv_nsec), FromCalendarTime(utc, now.tv_nsec)};
}

DateTime DateTime::Now() { return ReadClock().Local; }

DateTime DateTime::FromTotalMilliseconds(int64_t ms) {
    DateTime result;
    result.ms_ = ms;
    return result;
}

std::optional<DateTime> DateTime::FromOADate(double serial) {
    // Written so that NaN fails both comparisons.
    if (!(serial > -657435.0 && serial < 2958466.0)) return std::nullopt;
    // Rounds to the nearest millisecond, with halves going away from zero.
    int64_t milliseconds = static_cast<int64_t>(serial * MillisecondsPerDay + (serial >= 0 ? 0.5 : -0.5));
    // A negative serial counts whole days back, but its fraction is still the time of day forwards.
    if (milliseconds < 0) milliseconds -= (milliseconds % MillisecondsPerDay) * 2;
    milliseconds += OADateEpochMilliseconds;
    // Keeps the result within 0001-01-01 to 9999-12-31 23:59:59.999.
    if (milliseconds < 0 || milliseconds >= EndMilliseconds) return std::nullopt;
    return FromTotalMilliseconds(milliseconds);
}

double DateTime::ToOADate() const {
    int64_t milliseconds = ms_ - OADateEpochMilliseconds;
    if (milliseconds < 0) {
        const int64_t timeOfDay = milliseconds % MillisecondsPerDay;
        // Undoes the step in FromOADate: -64800000 has time of day -64800000, so (86400000 -
        // 64800000) * 2 is taken off. That gives -108000000, which is serial -1.25.
        if (timeOfDay != 0) milliseconds -= (MillisecondsPerDay + timeOfDay) * 2;
    }
    return static_cast<double>(milliseconds) / MillisecondsPerDay;
}

// Each date getter recomputes the whole civil date from the day count.
int DateTime::Year() const { return CivilFromDays(ms_ / MillisecondsPerDay).Year; }
int DateTime::Month() const { return CivilFromDays(ms_ / MillisecondsPerDay).Month; }
int DateTime::Day() const { return CivilFromDays(ms_ / MillisecondsPerDay).Day; }
int DateTime::Hour() const { return static_cast<int>(ms_ % MillisecondsPerDay / MillisecondsPerHour); }
int DateTime::Minute() const { return static_cast<int>(ms_ % MillisecondsPerHour / MillisecondsPerMinute); }
int DateTime::Second() const { return static_cast<int>(ms_ % MillisecondsPerMinute / MillisecondsPerSecond); }
int DateTime::Millisecond() const { return static_cast<int>(ms_ % MillisecondsPerSecond); }

// 0001-01-01 was a Monday.
int DateTime::DayOfWeekIso() const { return static_cast<int>(ms_ / MillisecondsPerDay % 7) + 1; }

// Drops the time of day, keeping midnight of the same date.
DateTime DateTime::Date() const { return FromTotalMilliseconds(ms_ - ms_ % MillisecondsPerDay); }

// Reads each run of d, M or y as exactly that many ASCII digits and matches every other pattern
// character literally. Leftover text fails, and FromParts rejects impossible dates. With
// "yyyy-MM-dd", "2024-1-02" fails where the second month digit is due.
std::optional<DateTime> DateTime::FromExactPattern(std::string_view text, std::string_view pattern) {
    int day = 0, month = 0, year = 0;
    size_t at = 0;
    for (size_t i = 0; i < pattern.size();) {
        const char field = pattern[i];
        size_t width = 1;
        if (field == 'd' || field == 'M' || field == 'y') {
            while (i + width < pattern.size() && pattern[i + width] == field) ++width;
            int value = 0;
            for (size_t k = 0; k < width; ++k, ++at) {
                if (at >= text.size() || text[at] < '0' || text[at] > '9') return std::nullopt;
                value = value * 10 + (text[at] - '0');
            }
            (field == 'd' ? day : field == 'M' ? month : year) = value;
        } else if (at >= text.size() || text[at++] != field) {
            return std::nullopt;
        }
        i += width;
    }
    if (at != text.size()) return std::nullopt;
    return FromParts(year, month, day);
}

std::optional<DateTime> DateTime::FromIsoDate(std::string_view text) { return FromExactPattern(text, "yyyy-MM-dd"); }

std::string DateTime::ToIsoDate() const {
    const CivilDate date = CivilFromDays(ms_ / MillisecondsPerDay);
    char text[16];
    // Years outside 1 to 9999 don't fit four fixed digits, so snprintf writes them instead.
    if (date.Year < 1 || date.Year > 9999) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.Year, date.Month, date.Day);
        return text;
    }
    // Digit by digit: the report writes a million of these, and snprintf is slow.
    const auto put = [&text](int at, int value, int digits) {
        // Writes value right-aligned and zero-padded in `digits` places: put(5, 7, 2) writes "07".
        for (int i = digits - 1; i >= 0; --i, value /= 10) text[at + i] = static_cast<char>('0' + value % 10);
    };
    put(0, date.Year, 4);
    text[4] = '-';
    put(5, date.Month, 2);
    text[7] = '-';
    put(8, date.Day, 2);
    // Only the 10 written characters are used, since the buffer has no terminator here.
    return std::string(text, 10);
}

std::string DateTime::ToIsoDateTime() const {
    char text[16];
    // Appends " 14:30:05"-style text after the date, with the milliseconds dropped.
    std::snprintf(text, sizeof text, " %02d:%02d:%02d", Hour(), Minute(), Second());
    return ToIsoDate() + text;
}

std::string DateTime::ToFileStamp() const {
    const CivilDate date = CivilFromDays(ms_ / MillisecondsPerDay);
    char text[32];
    // Gives digits only, with an underscore between date and time, e.g. "20241002_143005".
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d%02d", date.Year, date.Month, date.Day, Hour(), Minute(),
                  Second());
    return text;
}
