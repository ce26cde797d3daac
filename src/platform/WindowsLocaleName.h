#pragma once
// Windows locale names ("de-DE", "sr-Latn-RS", "de-DE_phoneb") as the ICU locale names the culture
// is built from.
#include <string>
#include <string_view>

// The ICU name of a Windows locale name: "de-DE" -> "de_DE", "sr-Latn-RS" -> "sr_Latn_RS". A sort
// order suffix ("de-DE_phoneb", "es-ES_tradnl") changes only how Windows sorts text, so it is left
// out. The invariant locale ("x-IV", "x-IV_mathan") is "C"; nothing, or a name that is not a locale
// name, is "" (no culture named).
std::string IcuNameOfWindowsLocale(std::string_view windowsName);

#ifdef _WIN32
// The ICU name of the user's Windows locale (the Region setting's format); "" when it is unknown.
std::string WindowsUserLocaleName();
#endif
