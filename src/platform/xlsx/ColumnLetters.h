#pragma once
// Column names of A1-style cell references.
#include <cstdint>
#include <string>

namespace Xlsx {

// The letters of column `column` (1 = "A", 27 = "AA", 16384 = "XFD").
std::string ColumnLetters(uint32_t column);
// "A1"-style reference of a cell.
std::string CellReferenceText(uint32_t row, uint32_t column);

}  // namespace Xlsx
