#pragma once
// The number format kind of each cell style (the <xf> entries of cellXfs in the styles part), which
// decides whether a number cell is a number, a date-time or a duration.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/xlsx/read/NumberFormatKind.h"

class XlsxPackage;

class CellStyleFormats {
public:
    // No styles: every cell is a plain number.
    CellStyleFormats() = default;
    // Reads the styles part. Raises InvalidDataException for a missing, malformed or oversized part.
    static CellStyleFormats Read(const XlsxPackage& package, const std::string& partName);

    // The kind of the cell style with this index; the General format for an unknown index.
    NumberFormatKind KindOf(uint32_t styleIndex) const {
        return styleIndex < kinds_.size() ? kinds_[styleIndex] : NumberFormatKind::Number;
    }

    static constexpr uint64_t MaxPartBytes = 64ull << 20;

private:
    std::vector<NumberFormatKind> kinds_;
};
