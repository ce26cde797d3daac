/*
 * Spells the low 24 bits of a colour in hex: 0x12ABCDEF gives "ABCDEF".
 */
#include "platform/xlsx/write/RgbText.h"

#include <cstdio>

namespace Xlsx {

std::string RgbText(uint32_t rgb) {
    char buffer[7];
    std::snprintf(buffer, sizeof buffer, "%06X", rgb & 0xFFFFFF);
    return buffer;
}

}  // namespace Xlsx
