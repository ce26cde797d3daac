#pragma once
// The drawing part of a worksheet: where its charts lie, each anchored to a rectangle of cells.
// The k-th chart (from 1) is reached through the drawing's relationship "rIdk".
#include <cstdint>
#include <string>
#include <vector>

namespace Xlsx {

class ZipWriter;

// The cells a chart covers: its top-left corner at the top-left of cell (FromRow, FromColumn),
// its bottom-right corner at the top-left of cell (ToRow, ToColumn); all from 1.
struct ChartPlacement {
    uint32_t FromRow = 1;
    uint32_t FromColumn = 1;
    uint32_t ToRow = 1;
    uint32_t ToColumn = 1;
};

// Writes the drawing part for charts placed at `placements`, in that order.
void WriteSheetDrawing(ZipWriter& zip, const std::string& partName, const std::vector<ChartPlacement>& placements);

}  // namespace Xlsx
