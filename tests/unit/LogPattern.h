#pragma once
// Test helpers for checking the error log against a pattern (ICU syntax, as the program uses).
#include <string>
#include <string_view>

#include "platform/Regex.h"

namespace LogPattern {

// The local time stamp that begins every entry.
inline const std::string Stamp = R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] )";

// Whether all of `text` matches `pattern`.
inline bool MatchesWhole(std::string_view text, const std::string& pattern) {
    return Regex("^(?:" + pattern + R"()\z)").FirstMatch(text).has_value();
}

}  // namespace LogPattern
