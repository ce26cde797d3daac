#pragma once
// A1-style cell references within the sheet limits XFD1048576 (16384 columns, 1048576 rows).
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xlsx/SheetLimits.h"

struct CellReference {
    uint32_t Row = 0;     // 1-based
    uint32_t Column = 0;  // 1-based: A is 1

    // Reads "B7", "$B$7" or "b7". No value when the text is not a reference or lies beyond XFD1048576.
    static std::optional<CellReference> Parse(std::string_view text);
    // "B7".
    std::string ToString() const;

    // Row by row, then column by column.
    friend auto operator<=>(const CellReference&, const CellReference&) = default;
};
