#include "platform/WindowsRegionSettings.h"

#include <algorithm>

#ifdef _WIN32
#include "platform/WindowsApi.h"
#endif

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Literal text in ICU's pattern syntax: ASCII letters are pattern letters there unless quoted, and
// a quote is written twice, inside quotes or not. The whole text goes in one quoted section, as
// a quote that closed one section would read as a written quote beside the next.
void AppendLiteral(std::string& pattern, std::string_view text) {
    const bool quoted = std::any_of(text.begin(), text.end(), IsAsciiLetter);
    if (quoted) pattern += '\'';
    for (const char c : text) {
        if (c == '\'') pattern += '\'';
        pattern += c;
    }
    if (quoted) pattern += '\'';
}

// The text of a quoted literal that begins after the quote at `i`; `i` is left after its closing
// quote (or at the end, when none closes it).
std::string QuotedText(std::string_view picture, size_t& i) {
    std::string text;
    for (++i; i < picture.size(); ++i) {
        if (picture[i] != '\'') {
            text += picture[i];
        } else if (i + 1 < picture.size() && picture[i + 1] == '\'') {
            text += '\'';
            ++i;
        } else {
            ++i;
            break;
        }
    }
    return text;
}

// The ICU field for a run of `count` letters `letter` of a Windows picture; none for a letter that
// is no picture element (Windows writes it as it is).
std::optional<std::string> IcuField(char letter, size_t count) {
    switch (letter) {
    case 'd': return count <= 2 ? std::string(count, 'd') : count == 3 ? "EEE" : "EEEE";
    case 'M': return count <= 4 ? std::string(count, 'M') : "MMMM";
    case 'y': return count <= 2 ? "yy" : "yyyy";
    case 'g': return "G";
    case 'h':
    case 'H':
    case 'm':
    case 's': return std::string(std::min<size_t>(count, 2), letter);
    case 't': return "a";
    default: return std::nullopt;
    }
}

}  // namespace

std::string IcuPatternOfWindowsPicture(std::string_view picture) {
    std::string pattern;
    std::string literal;  // the literal text since the last field
    for (size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        if (c == '\'') {
            literal += QuotedText(picture, i);
            continue;
        }
        const size_t end = std::min(picture.find_first_not_of(c, i), picture.size());
        if (std::optional<std::string> field = IcuField(c, end - i)) {
            AppendLiteral(pattern, literal);
            literal.clear();
            pattern += *field;
        } else {
            literal += picture.substr(i, end - i);
        }
        i = end;
    }
    AppendLiteral(pattern, literal);
    return pattern;
}

std::optional<std::vector<int>> GroupSizesOfWindowsGrouping(std::string_view grouping) {
    std::vector<int> sizes;
    for (size_t start = 0;;) {
        const size_t end = std::min(grouping.find(';', start), grouping.size());
        const std::string_view size = grouping.substr(start, end - start);
        if (size.size() != 1 || size[0] < '0' || size[0] > '9') return std::nullopt;
        sizes.push_back(size[0] - '0');
        if (end == grouping.size()) break;
        start = end + 1;
    }
    // Only the last size may be 0: then the one before it repeats. Without it, the grouping ends
    // after the last size, which the culture writes as a last 0.
    if (std::find(sizes.begin(), sizes.end() - 1, 0) != sizes.end() - 1) return std::nullopt;
    if (sizes.back() == 0) {
        sizes.pop_back();
    } else {
        sizes.push_back(0);
    }
    return sizes;
}

Culture::Overrides RegionOverrides(const RegionSettingReader& read) {
    auto changed = [&](RegionSetting setting) -> std::optional<std::string> {
        std::optional<std::string> user = read(setting, true);
        if (!user || user == read(setting, false)) return std::nullopt;
        return user;
    };
    auto pattern = [&](RegionSetting setting) -> std::optional<std::string> {
        std::optional<std::string> picture = changed(setting);
        if (!picture) return std::nullopt;
        std::string converted = IcuPatternOfWindowsPicture(*picture);
        if (converted.empty()) return std::nullopt;
        return converted;
    };
    Culture::Overrides overrides;
    overrides.ShortDatePattern = pattern(RegionSetting::ShortDate);
    overrides.LongTimePattern = pattern(RegionSetting::LongTime);
    overrides.ShortTimePattern = pattern(RegionSetting::ShortTime);
    overrides.DecimalSeparator = changed(RegionSetting::DecimalSymbol);
    overrides.GroupSeparator = changed(RegionSetting::GroupSymbol);
    if (std::optional<std::string> grouping = changed(RegionSetting::Grouping))
        overrides.GroupSizes = GroupSizesOfWindowsGrouping(*grouping);
    return overrides;
}

#ifdef _WIN32
namespace {

LCTYPE LocaleInfoType(RegionSetting setting) {
    switch (setting) {
    case RegionSetting::ShortDate: return LOCALE_SSHORTDATE;
    case RegionSetting::LongTime: return LOCALE_STIMEFORMAT;
    case RegionSetting::ShortTime: return LOCALE_SSHORTTIME;
    case RegionSetting::DecimalSymbol: return LOCALE_SDECIMAL;
    case RegionSetting::GroupSymbol: return LOCALE_STHOUSAND;
    case RegionSetting::Grouping: return LOCALE_SGROUPING;
    }
    return 0;
}

// GetLocaleInfoEx for the user's locale: with LOCALE_NOUSEROVERRIDE it gives the locale's own
// value, without it the one the user set.
std::optional<std::string> ReadUserLocaleInfo(RegionSetting setting, bool userValue) {
    const LCTYPE type = LocaleInfoType(setting) | (userValue ? 0 : LOCALE_NOUSEROVERRIDE);
    // The first call gives the length with the terminating null, the second the value.
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring value(static_cast<size_t>(length), L'\0');
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, value.data(), length) != length) return std::nullopt;
    value.pop_back();
    if (value.empty()) return std::string();
    const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, value.data(), static_cast<int>(value.size()),
                                          nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::nullopt;
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, value.data(), static_cast<int>(value.size()), utf8.data(), bytes,
                        nullptr, nullptr);
    return utf8;
}

}  // namespace

Culture::Overrides WindowsRegionOverrides() { return RegionOverrides(ReadUserLocaleInfo); }
#endif
