#pragma once
// The report's colours (0xRRGGBB), in one place so that its sheets and its charts agree.
#include <cstdint>

#include "platform/xlsx/write/BarChart.h"

namespace ReportColors {

// The header rows of the table sheets: light grey.
inline constexpr uint32_t HeaderFill = 0xD3D3D3;

// Profit bars: profits blue, losses red (a seller reads red as a loss).
inline constexpr Xlsx::BarColors Profit{.Bar = 0x4472C4, .NegativeBar = 0xC00000};
// Returned and RTO lines, side by side: orange and purple, apart from each other and from profit
// and loss.
inline constexpr Xlsx::BarColors Returns{.Bar = 0xED7D31};
inline constexpr Xlsx::BarColors Rto{.Bar = 0x7030A0};

// Every chart: on white with light grey gridlines and darker grey axes.
inline constexpr Xlsx::ChartFrameColors ChartFrame{.Gridline = 0xD9D9D9, .Axis = 0x7F7F7F, .Background = 0xFFFFFF};

}  // namespace ReportColors
