/*
 * With* methods return modified copies for chained building, while Merge layers one format onto an
 * existing one in place.
 */
#include "platform/xlsx/write/CellFormat.h"

#include <utility>

namespace Xlsx {

CellFormat CellFormat::WithBold() const {
    CellFormat copy = *this;
    copy.Bold = true;
    return copy;
}

CellFormat CellFormat::WithFill(uint32_t rgb) const {
    CellFormat copy = *this;
    copy.FillRgb = rgb;
    return copy;
}

CellFormat CellFormat::WithThinBorder() const {
    CellFormat copy = *this;
    copy.ThinBorder = true;
    return copy;
}

CellFormat CellFormat::WithNumberFormat(std::string code) const {
    CellFormat copy = *this;
    copy.NumberFormat = std::move(code);
    return copy;
}

// Bold and border can be switched on but never off. An absent fill or empty number format keeps
// the current one; for example, merging {FillRgb: none} into {FillRgb: 0xFF0000} keeps red.
void CellFormat::Merge(const CellFormat& other) {
    Bold = Bold || other.Bold;
    if (other.FillRgb) FillRgb = other.FillRgb;
    ThinBorder = ThinBorder || other.ThinBorder;
    if (!other.NumberFormat.empty()) NumberFormat = other.NumberFormat;
}

}  // namespace Xlsx
