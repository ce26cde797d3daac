#pragma once
// A colour as workbook XML writes it: six upper-case hex digits RRGGBB.
#include <cstdint>
#include <string>

namespace Xlsx {

// The low 24 bits of `rgb` (0xRRGGBB).
std::string RgbText(uint32_t rgb);

}  // namespace Xlsx
