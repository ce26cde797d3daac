#pragma once
// The report's colours (0xRRGGBB), in one place so that its sheets and its chart agree.
#include <cstdint>

#include "platform/xlsx/write/BarChart.h"

namespace ReportColors {

// The header rows of the table sheets: light grey.
inline constexpr uint32_t HeaderFill = 0xD3D3D3;

// The profit chart: profits blue, losses red (a seller reads red as a loss), on white with light
// grey gridlines and darker grey axes.
inline constexpr Xlsx::BarChartColors ProfitChart{
    .Bar = 0x4472C4, .NegativeBar = 0xC00000, .Gridline = 0xD9D9D9, .Axis = 0x7F7F7F, .Background = 0xFFFFFF};

}  // namespace ReportColors
