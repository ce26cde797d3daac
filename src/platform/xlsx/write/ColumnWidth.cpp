/*
 * Estimates column widths in the workbook's width units. TextPixels sums fixed per-character pixel
 * widths for each line and keeps the widest. FromPixels turns pixels plus padding into width
 * units, in 1/256 steps.
 */
#include "platform/xlsx/write/ColumnWidth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Xlsx::ColumnWidth {
namespace {

constexpr double MaxDigitPixels = 7.0;
constexpr double PaddingPixels = 5.0;
constexpr double BoldFactor = 1.04;
constexpr double OtherCharacterPixels = 7.7;

// Pixels of each ASCII character in Calibri 11 (metrics of the metric-compatible Carlito).
std::array<double, 128> MakeAsciiPixels() {
    std::array<double, 128> pixels;
    pixels.fill(OtherCharacterPixels);
    const auto set = [&](const char* characters, double width) {
        for (const char* c = characters; *c; ++c) pixels[static_cast<unsigned char>(*c)] = width;
    };
    set("il.,:;'|! ", 3.5);
    set("IjJ", 4.2);
    set("frt-()[]{}", 4.7);
    set("sz/\"", 5.8);
    set("cxkvyFLSZ?", 6.6);
    set("aegETY", 7.1);
    set("0123456789_<>#+*=$~^", 7.4);
    set("BCKPRVX", 7.9);
    set("ADGHNOQU", 9.3);
    set("mw&%", 11.1);
    set("MW@", 12.9);
    return pixels;
}

}  // namespace

double TextPixels(std::string_view text, bool bold) {
    static const std::array<double, 128> asciiPixels = MakeAsciiPixels();
    double widest = 0;
    double line = 0;
    for (unsigned char c : text) {
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0;
        } else if (c < 0x80) {
            line += asciiPixels[c];
        } else if ((c & 0xC0) != 0x80) {  // the lead byte of a multi-byte character counts once
            line += OtherCharacterPixels;
        }
    }
    widest = std::max(widest, line);
    // The bold factor scales the widest line only.
    return bold ? widest * BoldFactor : widest;
}

double FromPixels(double pixels) {
    // For example, 31 pixels gives (31+5+7)/7*256 ≈ 1572.57, which truncates to 1572/256 =
    // 6.140625. The result is capped at 255.
    const double width = std::trunc((pixels + PaddingPixels + MaxDigitPixels) / MaxDigitPixels * 256) / 256;
    return std::min(255.0, width);
}

}  // namespace Xlsx::ColumnWidth
