/*
 * Merging accumulates the flags, and other's fill replaces this one's only when other has one.
 */
#include "platform/xlsx/CellFormat.h"

namespace Xlsx {

void CellFormat::Merge(const CellFormat& other) {
    Bold = Bold || other.Bold;
    if (other.FillRgb) FillRgb = other.FillRgb;
    ThinBorder = ThinBorder || other.ThinBorder;
}

}  // namespace Xlsx
