#pragma once
// What one streaming pass over a worksheet learns about it as a whole.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/xlsx/CellReference.h"

struct SheetSummary {
    // The rectangle over the used cells.
    struct Range {
        CellReference TopLeft;
        CellReference BottomRight;
        // "A1:C7".
        std::string ToString() const { return TopLeft.ToString() + ":" + BottomRight.ToString(); }
    };

    std::optional<Range> UsedRange;  // none when the sheet has no used cell
    uint32_t UsedRowCount = 0;
};
