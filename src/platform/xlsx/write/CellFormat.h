#pragma once
// How a written cell looks: the few formats the program's workbooks use.
#include <cstdint>
#include <optional>
#include <string>

namespace Xlsx {

struct CellFormat {
    // Bold default font.
    bool Bold = false;
    // Solid background fill, 0xRRGGBB (opaque); none when absent.
    std::optional<uint32_t> FillRgb;
    // Thin lines on all four edges of the cell. On a range this draws the outside edges and every
    // edge between its cells.
    bool ThinBorder = false;
    // The number format code ("0.0%"); General when empty.
    std::string NumberFormat{};

    // Copies with one property set, for building formats in one expression.
    CellFormat WithBold() const;
    CellFormat WithFill(uint32_t rgb) const;
    CellFormat WithThinBorder() const;
    CellFormat WithNumberFormat(std::string code) const;

    // Adds the properties set in `other` (bold and border are or-ed, a fill or number format replaces
    // the one there).
    void Merge(const CellFormat& other);

    bool operator==(const CellFormat&) const = default;
};

}  // namespace Xlsx
