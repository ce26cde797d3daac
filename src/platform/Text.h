#pragma once
// Culture-independent text helpers on UTF-8 strings. White space means Unicode white space.
//
// Case-blind comparisons fold only the letters a-z. Header aliases, file extensions and the
// business rules' case-blind tests are all written in ASCII; folding further (Unicode case folding
// would equate the long s "ſ" with "s" or the Kelvin sign with "k") could only let a non-ASCII
// header match an ASCII alias by accident, never help a genuine one.
#include <optional>
#include <string>
#include <string_view>

namespace Text {
// Removes Unicode white space at both ends.
std::string Trim(std::string_view text);
// The same, as a view into `text`.
std::string_view TrimmedView(std::string_view text);
// Absent, empty or white space only.
bool IsBlank(const std::optional<std::string>& text);
bool IsBlank(std::string_view text);
// Exact overloads, so a std::string or literal argument is not ambiguous between the two above.
inline bool IsBlank(const std::string& text) { return IsBlank(std::string_view(text)); }
inline bool IsBlank(const char* text) { return IsBlank(std::string_view(text)); }
// Invariant (culture-independent) lower-casing of every Unicode letter, one code point to one
// code point (simple case mapping), so the result never depends on the user's language.
std::string ToLowerInvariant(std::string_view text);
// Equality where letters a-z compare case-blind and every other character exactly.
bool EqualsAsciiCaseBlind(std::string_view a, std::string_view b);
// Whether `text` contains `part`, letters a-z compared case-blind, everything else exactly.
bool ContainsAsciiCaseBlind(std::string_view text, std::string_view part);
bool EndsWithAsciiCaseBlind(std::string_view text, std::string_view suffix);
// Replaces every narrow or ordinary no-break space (U+202F, U+00A0) by a plain space.
std::string ReplaceNoBreakSpaces(std::string text);
}  // namespace Text
