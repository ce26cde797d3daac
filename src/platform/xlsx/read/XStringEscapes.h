#pragma once
// Workbook strings (shared, inline and formula results) escape characters that XML cannot carry
// as "_xHHHH_", the UTF-16 code unit in hexadecimal: "_x000D_" is a carriage return and
// "_x005F_" an underscore, so "_x005F_x000D_" is the literal text "_x000D_".
#include <string>
#include <string_view>

// Replaces every _xHHHH_ escape by its character (a surrogate pair of escapes by one character;
// a lone surrogate by U+FFFD).
std::string DecodeXString(std::string_view text);
// DecodeXString appending to `out`, so that many strings can be gathered in one buffer.
void AppendDecodedXString(std::string_view text, std::string& out);
