#include "platform/CultureDateParser.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/Text.h"

namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A left-to-right reader over the text.
struct Cursor {
    std::string_view Text;
    size_t Position = 0;

    bool AtEnd() const { return Position == Text.size(); }
    // Up to `maxDigits` ASCII digits (more make the number invalid): the value and digit count.
    std::optional<std::pair<int, int>> Number(int maxDigits) {
        int value = 0, count = 0;
        while (Position < Text.size() && IsAsciiDigit(Text[Position])) {
            if (++count > maxDigits) return std::nullopt;
            value = value * 10 + (Text[Position++] - '0');
        }
        if (count == 0) return std::nullopt;
        return std::make_pair(value, count);
    }
    bool Take(std::string_view literal) {
        if (literal.empty() || Text.substr(Position, literal.size()) != literal) return false;
        Position += literal.size();
        return true;
    }
    // The first of `candidates` found here.
    std::optional<std::string_view> TakeAny(std::initializer_list<std::string_view> candidates) {
        for (std::string_view candidate : candidates)
            if (Take(candidate)) return candidate;
        return std::nullopt;
    }
    size_t SkipSpaces() {
        size_t start = Position;
        while (Position < Text.size() && Text[Position] == ' ') ++Position;
        return Position - start;
    }
};

// Four-digit years as written; two-digit years 00-49 are 2000-2049, 50-99 are 1950-1999.
std::optional<int> YearOf(std::pair<int, int> number) {
    if (number.second == 4) return number.first;
    if (number.second == 2) return number.first + (number.first <= 49 ? 2000 : 1900);
    return std::nullopt;
}

bool IsDayOrMonth(std::pair<int, int> number) { return number.second <= 2; }

}  // namespace

CultureDateParser::CultureDateParser(Conventions conventions)
    : conventions_(std::move(conventions)),
      amLower_(Text::ToLowerInvariant(conventions_.AM)),
      pmLower_(Text::ToLowerInvariant(conventions_.PM)) {}

std::optional<DateTime> CultureDateParser::Parse(std::string_view text) const {
    Cursor cursor{text};
    auto number1 = cursor.Number(4);
    if (!number1) return std::nullopt;
    auto separator = cursor.TakeAny({conventions_.DateSeparator, "/", "-", "."});
    if (!separator) return std::nullopt;
    auto number2 = cursor.Number(4);
    if (!number2 || !cursor.Take(*separator)) return std::nullopt;
    auto number3 = cursor.Number(4);
    if (!number3) return std::nullopt;

    std::pair<int, int> year, month, day;
    Order order = number1->second == 4 ? Order::YearMonthDay : conventions_.DateOrder;
    switch (order) {
        case Order::DayMonthYear: day = *number1, month = *number2, year = *number3; break;
        case Order::MonthDayYear: month = *number1, day = *number2, year = *number3; break;
        case Order::YearMonthDay: year = *number1, month = *number2, day = *number3; break;
    }
    auto fullYear = YearOf(year);
    if (!fullYear || !IsDayOrMonth(month) || !IsDayOrMonth(day)) return std::nullopt;
    if (cursor.AtEnd()) return DateTime::FromParts(*fullYear, month.first, day.first);

    // The time: after "T" or spaces, h:mm[:ss[.fffffff]] [designator].
    if (!cursor.Take("T") && cursor.SkipSpaces() == 0) return std::nullopt;
    auto hour = cursor.Number(2);
    if (!hour) return std::nullopt;
    auto timeSeparator = cursor.TakeAny({":", conventions_.TimeSeparator});
    if (!timeSeparator) return std::nullopt;
    auto minute = cursor.Number(2);
    if (!minute) return std::nullopt;
    int second = 0, millisecond = 0;
    if (cursor.Take(*timeSeparator)) {
        auto seconds = cursor.Number(2);
        if (!seconds) return std::nullopt;
        second = seconds->first;
        if (cursor.TakeAny({".", conventions_.DecimalSeparator})) {
            auto fraction = cursor.Number(7);
            if (!fraction) return std::nullopt;
            std::string_view digits = text.substr(cursor.Position - fraction->second, fraction->second);
            for (size_t i = 0; i < 3; ++i) millisecond = millisecond * 10 + (i < digits.size() ? digits[i] - '0' : 0);
        }
    }
    int hourOfDay = hour->first;
    cursor.SkipSpaces();
    if (!cursor.AtEnd()) {
        auto designated = ParseDesignatedHour(hour->first, text.substr(cursor.Position));
        if (!designated) return std::nullopt;
        hourOfDay = *designated;
    }
    return DateTime::FromParts(*fullYear, month.first, day.first, hourOfDay, minute->first, second, millisecond);
}

// A 12-hour clock hour (1-12) with its designator, compared case-blind, as an hour of the day.
std::optional<int> CultureDateParser::ParseDesignatedHour(int hour, std::string_view designator) const {
    if (hour < 1 || hour > 12) return std::nullopt;
    std::string lower = Text::ToLowerInvariant(designator);
    if (lower == amLower_ || lower == "am") return hour % 12;
    if (lower == pmLower_ || lower == "pm") return hour % 12 + 12;
    return std::nullopt;
}

CultureDateParser::Order CultureDateParser::OrderOf(std::string_view pattern) {
    std::array<size_t, 3> positions{std::string_view::npos, std::string_view::npos, std::string_view::npos};
    bool quoted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '\'') quoted = !quoted;
        if (quoted) continue;
        size_t* slot = c == 'd' ? &positions[0] : (c == 'M' || c == 'L') ? &positions[1] : c == 'y' ? &positions[2] : nullptr;
        if (slot && *slot == std::string_view::npos) *slot = i;
    }
    auto [day, month, year] = positions;
    if (year < month && year < day) return Order::YearMonthDay;
    if (day < month) return Order::DayMonthYear;
    return Order::MonthDayYear;
}

std::string CultureDateParser::SeparatorOf(std::string_view pattern) {
    auto isField = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    size_t i = 0;
    while (i < pattern.size() && !isField(pattern[i])) ++i;
    while (i < pattern.size() && isField(pattern[i])) ++i;
    std::string separator;
    for (bool quoted = false; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && isField(c)) break;
        separator.push_back(c);
    }
    return separator;
}
