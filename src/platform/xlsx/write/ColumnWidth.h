#pragma once
// Column widths as a spreadsheet application shows them. Without font rendering, the displayed
// width of a text is estimated from the advance widths of Calibri 11 (the default font) at 96 dpi
// by character class; bold is about 4 % wider. Widths are in characters of the default font's
// widest digit (7 px), including the cell padding.
#include <string_view>

namespace Xlsx::ColumnWidth {

// Estimated pixels of `text` in the default font (of its longest line when it has several).
double TextPixels(std::string_view text, bool bold);
// The column width that shows `pixels` of text with padding and one digit of slack, at most 255.
double FromPixels(double pixels);

}  // namespace Xlsx::ColumnWidth
