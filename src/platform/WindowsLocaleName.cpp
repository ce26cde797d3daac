/*
 * Turns a Windows locale name into an ICU one by keeping the tag before any '_' sort suffix and
 * swapping hyphens for underscores; on Windows it also reads the user's locale name to convert.
 */
#include "platform/WindowsLocaleName.h"

#include <algorithm>

#ifdef _WIN32
#include "platform/WindowsApi.h"
#endif

namespace {

bool IsTagCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

}  // namespace

std::string IcuNameOfWindowsLocale(std::string_view windowsName) {
    const std::string_view tag = windowsName.substr(0, windowsName.find('_'));
    if (tag.empty() || !std::all_of(tag.begin(), tag.end(), IsTagCharacter)) return "";
    // A tag of private use only: Windows names its invariant locale so.
    if (tag.size() >= 2 && (tag[0] == 'x' || tag[0] == 'X') && tag[1] == '-') return "C";
    std::string name(tag);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

#ifdef _WIN32
std::string WindowsUserLocaleName() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    const int length = GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
    // The length counts the terminating null, so 1 means an empty name and 0 a failed call.
    if (length <= 1) return "";
    std::string ascii;
    for (int i = 0; i + 1 < length; ++i) {
        if (name[i] >= 0x80) return "";  // not a locale name
        ascii.push_back(static_cast<char>(name[i]));
    }
    return IcuNameOfWindowsLocale(ascii);
}
#endif
