#pragma once
// Text compared without regard to letter case, as spreadsheet applications compare pivot items
// (Unicode case folding; plain ASCII takes a fast path).
#include <cstddef>
#include <string_view>

namespace Xlsx::CaseBlindText {

size_t Hash(std::string_view text);
bool Equal(std::string_view a, std::string_view b);
// Ascending order of the folded texts, by code point.
bool Less(std::string_view a, std::string_view b);

}  // namespace Xlsx::CaseBlindText
