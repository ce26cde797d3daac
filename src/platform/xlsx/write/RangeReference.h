#pragma once
// Absolute references to a cell range on a named worksheet, as formulas, defined names and chart
// series write them: Summary!$A$2:$A$5, 'Detailed Data'!$A$1:$L$21.
#include <cstdint>
#include <string>

namespace Xlsx {

// The reference to rows `firstRow`..`lastRow` and columns `firstColumn`..`lastColumn` of `sheet`
// (all from 1); a single cell when both corners are the same. The sheet name is quoted when a
// formula could not read it bare.
std::string RangeReference(const std::string& sheet, uint32_t firstRow, uint32_t firstColumn, uint32_t lastRow,
                           uint32_t lastColumn);

}  // namespace Xlsx
