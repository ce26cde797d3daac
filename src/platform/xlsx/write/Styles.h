#pragma once
// The styles part of a workbook: the cell formats in use (each a font, fill and border
// combination, referred to by index from the cells) and the number formats of pivot data fields.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/xlsx/write/CellFormat.h"

namespace Xlsx {

class ZipWriter;

class Styles {
public:
    Styles();

    // The cell style index of `format` (0 for the default format), added (with its number format)
    // when new.
    uint32_t CellStyleIndex(const CellFormat& format);
    // The number format id of a format code: the built-in id when there is one, else a custom id
    // (from 164), added when new. Empty and "General" are 0.
    uint32_t NumberFormatId(const std::string& code);

    void WritePart(ZipWriter& zip, const std::string& partName) const;

private:
    std::vector<CellFormat> cellFormats_;
    // The number format id of each cell format.
    std::vector<uint32_t> numberFormatIds_;
    std::vector<uint32_t> fillColors_;
    std::vector<std::string> customNumberFormats_;
};

}  // namespace Xlsx
