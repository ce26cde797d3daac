#pragma once
// Culture-independent text helpers on UTF-8 strings. White space means Unicode white space.
#include <optional>
#include <string>
#include <string_view>

namespace Text {
// Removes Unicode white space at both ends.
std::string Trim(std::string_view text);
// Absent, empty or white space only.
bool IsBlank(const std::optional<std::string>& text);
bool IsBlank(std::string_view text);
// Invariant (culture-independent, full Unicode) lower-casing.
std::string ToLowerInvariant(std::string_view text);
// Equality where letters a-z compare case-blind and every other character exactly.
bool EqualsAsciiCaseBlind(std::string_view a, std::string_view b);
// Whether `text` contains `part`, letters a-z compared case-blind, everything else exactly.
bool ContainsAsciiCaseBlind(std::string_view text, std::string_view part);
bool EndsWithAsciiCaseBlind(std::string_view text, std::string_view suffix);
}  // namespace Text
