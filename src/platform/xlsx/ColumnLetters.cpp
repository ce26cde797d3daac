#include "platform/xlsx/ColumnLetters.h"

#include <algorithm>

namespace Xlsx {

// Bijective base 26: decrementing before each digit makes 26 give "Z" rather than "A@". Example:
// 28 becomes 27, giving 'B', then 1 becomes 0, giving 'A', so "AB". Column 0 gives "".
std::string ColumnLetters(uint32_t column) {
    std::string letters;
    while (column > 0) {
        --column;
        letters += static_cast<char>('A' + column % 26);
        column /= 26;
    }
    std::reverse(letters.begin(), letters.end());
    return letters;
}

std::string CellReferenceText(uint32_t row, uint32_t column) {
    return ColumnLetters(column) + std::to_string(row);
}

}  // namespace Xlsx
