#pragma once
// What a cell's number format makes of a number: a plain number, a date-time or a duration.
// Nothing else of the format matters to the reader (12.5 formatted as currency is still 12.5).
#include <string_view>

enum class NumberFormatKind { Number, Date, Duration };

// The kind of a built-in format id (14-17 and 22 are dates, 18-21 and 45-47 durations).
NumberFormatKind ClassifyBuiltInNumberFormat(int id);

// The kind of a custom format code. Quoted text, backslash escapes, padding (_x, *x), AM/PM markers
// and bracketed sections other than [h], [m], [s] are ignored. A y, a d, or an m that means month
// makes a date; only h, m (minutes: after h or before s) and s make a duration. Letters are case-blind.
NumberFormatKind ClassifyNumberFormatCode(std::string_view code);
