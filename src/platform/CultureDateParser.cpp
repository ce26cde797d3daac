#include "platform/CultureDateParser.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/Text.h"

namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A left-to-right reader over the text.
struct Cursor {
    std::string_view Text;
    size_t Position = 0;

    bool AtEnd() const { return Position == Text.size(); }
    // Up to `maxDigits` decimal digits of any script (more make the number invalid), so that a
    // culture's native digits count as the ASCII ones do: the value and digit count.
    std::optional<std::pair<int, int>> Number(int maxDigits) {
        int value = 0, count = 0;
        for (;;) {
            const auto [digit, bytes] = Digit();
            if (digit < 0) break;
            if (++count > maxDigits) return std::nullopt;
            value = value * 10 + digit;
            Position += bytes;
        }
        if (count == 0) return std::nullopt;
        return std::make_pair(value, count);
    }
    // The value of the decimal digit here (-1 for none) and the bytes it takes.
    std::pair<int, size_t> Digit() const {
        if (AtEnd()) return {-1, 0};
        if (IsAsciiDigit(Text[Position])) return {Text[Position] - '0', 1};
        const auto length = static_cast<int32_t>(std::min<size_t>(Text.size() - Position, 4));
        int32_t next = 0;
        UChar32 c = 0;
        U8_NEXT(Text.data() + Position, next, length, c);
        return {c < 0 ? -1 : u_charDigitValue(c), static_cast<size_t>(next)};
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

// One part of a date pattern: a field letter repeated `Width` times, or a literal (Letter 0).
struct PatternPart {
    char Letter = 0;
    size_t Width = 0;
    std::string Literal;
};

// The parts of a pattern; no value for a quoted literal, which is left unclaimed.
std::optional<std::vector<PatternPart>> PartsOf(std::string_view pattern) {
    std::vector<PatternPart> parts;
    for (size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'') return std::nullopt;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter) {
            size_t width = 1;
            while (i + width < pattern.size() && pattern[i + width] == c) ++width;
            parts.push_back({c, width, {}});
            i += width;
        } else {
            if (parts.empty() || parts.back().Letter != 0) parts.push_back({});
            parts.back().Literal.push_back(c);
            ++i;
        }
    }
    return parts;
}

bool IsField(const PatternPart& part, char letter, size_t minWidth, size_t maxWidth) {
    return part.Letter == letter && part.Width >= minWidth && part.Width <= maxWidth;
}

// A literal that Number stops at and that is not empty.
bool IsSeparator(const PatternPart& part) {
    return part.Letter == 0 && !part.Literal.empty() &&
           std::none_of(part.Literal.begin(), part.Literal.end(), IsAsciiDigit);
}

bool IsSpaces(const PatternPart& part) {
    return part.Letter == 0 && !part.Literal.empty() &&
           part.Literal.find_first_not_of(' ') == std::string::npos;
}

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
            // The first three digits of the fraction.
            millisecond = fraction->first;
            for (int digits = fraction->second; digits > 3; --digits) millisecond /= 10;
            for (int digits = fraction->second; digits < 3; ++digits) millisecond *= 10;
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

bool CultureDateParser::ReadsBackEveryText(std::string_view datePattern, std::string_view timePattern) const {
    const auto date = PartsOf(datePattern);
    const auto time = PartsOf(timePattern);
    if (!date || !time || date->size() != 5) return false;

    // The date: three numeric fields joined twice by the separator Parse takes first; the order
    // of a four-digit first number is year first, that of a shorter one the culture's.
    const PatternPart& first = (*date)[0];
    const PatternPart& second = (*date)[2];
    const PatternPart& third = (*date)[4];
    if (!IsSeparator((*date)[1]) || (*date)[1].Literal != conventions_.DateSeparator ||
        (*date)[3].Literal != (*date)[1].Literal)
        return false;
    auto isDay = [](const PatternPart& part) { return IsField(part, 'd', 1, 2); };
    auto isMonth = [](const PatternPart& part) { return IsField(part, 'M', 1, 2); };
    auto isYear = [](const PatternPart& part) { return IsField(part, 'y', 4, 4); };  // 4 digits up to 9999
    const bool dateReadBack =
        (isDay(first) && isMonth(second) && isYear(third) && conventions_.DateOrder == Order::DayMonthYear) ||
        (isMonth(first) && isDay(second) && isYear(third) && conventions_.DateOrder == Order::MonthDayYear) ||
        (isYear(first) && isMonth(second) && isDay(third));
    if (!dateReadBack) return false;

    // The time, after the space: hour, minute and second, then a designator for a 12-hour clock.
    if (time->size() != 5 && time->size() != 7) return false;
    const PatternPart& hour = (*time)[0];
    const std::string& separator = (*time)[1].Literal;
    const bool separatorTaken = separator == ":" || (separator == conventions_.TimeSeparator && separator[0] != ':');
    if (!IsSeparator((*time)[1]) || !separatorTaken || (*time)[3].Literal != separator ||
        !IsField((*time)[2], 'm', 2, 2) || !IsField((*time)[4], 's', 2, 2))
        return false;
    if (time->size() == 5) return IsField(hour, 'H', 1, 2);
    // Spaces, which no fraction begins with, and the designator, told apart from the other one.
    const std::string& decimal = conventions_.DecimalSeparator;
    return IsField(hour, 'h', 1, 2) && IsSpaces((*time)[5]) && IsField((*time)[6], 'a', 1, 1) &&
           (decimal.empty() || decimal[0] != ' ') && !amLower_.empty() && !pmLower_.empty() && amLower_ != pmLower_ &&
           pmLower_ != "am" && Text::Trim(conventions_.AM) == conventions_.AM &&
           Text::Trim(conventions_.PM) == conventions_.PM;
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
