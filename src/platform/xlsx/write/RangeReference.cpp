#include "platform/xlsx/write/RangeReference.h"

#include <algorithm>

#include "platform/xlsx/ColumnLetters.h"

namespace Xlsx {
namespace {

// Bare only when made of ASCII letters and underscores: a digit could make it read as a cell
// reference (A1, R1C1), and anything else as an operator.
bool NeedsQuotes(const std::string& sheet) {
    return sheet.empty() || !std::all_of(sheet.begin(), sheet.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    });
}

std::string AbsoluteCell(uint32_t row, uint32_t column) {
    return "$" + ColumnLetters(column) + "$" + std::to_string(row);
}

}  // namespace

std::string RangeReference(const std::string& sheet, uint32_t firstRow, uint32_t firstColumn, uint32_t lastRow,
                           uint32_t lastColumn) {
    std::string reference;
    if (NeedsQuotes(sheet)) {
        reference += '\'';
        for (char c : sheet) reference += c == '\'' ? std::string("''") : std::string(1, c);
        reference += '\'';
    } else {
        reference = sheet;
    }
    reference += "!" + AbsoluteCell(firstRow, firstColumn);
    if (firstRow != lastRow || firstColumn != lastColumn) reference += ":" + AbsoluteCell(lastRow, lastColumn);
    return reference;
}

}  // namespace Xlsx
