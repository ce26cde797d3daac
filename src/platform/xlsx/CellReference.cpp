/*
 * Parses A1-style references by hand: an optional $, one to four letters read as a bijective
 * base-26 column, an optional $, then decimal digits for the row. The whole text must be consumed,
 * and the row must not be 0.
 */
#include "platform/xlsx/CellReference.h"

#include "platform/xlsx/ColumnLetters.h"

std::optional<CellReference> CellReference::Parse(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && text[i] == '$') ++i;
    uint32_t column = 0;
    const size_t lettersStart = i;
    // At most four letters are read; a fifth stops the loop and then fails the end-of-text check.
    // Example: "XFD" gives (24·26 + 6)·26 + 4 = 16384.
    for (; i < text.size() && i - lettersStart < 4; ++i) {
        const char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            column = column * 26 + static_cast<uint32_t>(c - 'A' + 1);
        } else if (c >= 'a' && c <= 'z') {
            column = column * 26 + static_cast<uint32_t>(c - 'a' + 1);
        } else {
            break;
        }
    }
    if (i == lettersStart || column > Xlsx::MaxColumns) return std::nullopt;
    if (i < text.size() && text[i] == '$') ++i;
    uint32_t row = 0;
    const size_t digitsStart = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        row = row * 10 + static_cast<uint32_t>(text[i] - '0');
        // Checked after each digit, so the row never overflows uint32_t.
        if (row > Xlsx::MaxRows) return std::nullopt;
    }
    if (i == digitsStart || i != text.size() || row == 0) return std::nullopt;
    return CellReference{row, column};
}

std::string CellReference::ToString() const {
    return Xlsx::CellReferenceText(Row, Column);
}
