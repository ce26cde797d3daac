#pragma once
// The formats a user changed in the Windows Region settings (short date, long and short time,
// decimal and group symbols, digit grouping), as overrides of their locale's culture. Windows
// writes date and time formats as pictures ("dd-MM-yyyy", "h:mm:ss tt") and the grouping as sizes
// ("3;2;0"); here they become ICU patterns and the culture's group sizes.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Culture.h"

// The ICU pattern of a Windows date or time picture: d, dd, M, MM, H, HH, h, hh, m, mm, s, ss
// stay; ddd and dddd are the day names (EEE, EEEE); MMM and MMMM the month names; y and yy the
// two-digit year (yy), yyyy and longer the whole year; g and gg the era (G); t and tt the AM/PM
// designator (a). Text in single quotes ('' for a quote) and every other letter are literals.
std::string IcuPatternOfWindowsPicture(std::string_view picture);

// The group sizes of a Windows grouping: "3;0" (3 repeated) is {3}, "3;2;0" is {3, 2}, "3"
// (one group of 3, then none) is {3, 0}, "0" is {} (no grouping). No value when the text is not
// such a grouping.
std::optional<std::vector<int>> GroupSizesOfWindowsGrouping(std::string_view grouping);

// The settings the overrides come from.
enum class RegionSetting { ShortDate, LongTime, ShortTime, DecimalSymbol, GroupSymbol, Grouping };
// Reads a setting of the user's locale as UTF-8: the user's value when `userValue`, the locale's
// own otherwise; no value when it cannot be read.
using RegionSettingReader = std::function<std::optional<std::string>(RegionSetting, bool userValue)>;

// The overrides of the settings whose user value differs from the locale's own, converted; a
// setting that cannot be read or converted is left to the culture.
Culture::Overrides RegionOverrides(const RegionSettingReader& read);

#ifdef _WIN32
// The overrides in the user's Region settings, read with GetLocaleInfoEx for the user's locale.
Culture::Overrides WindowsRegionOverrides();
#endif
