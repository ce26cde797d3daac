/*
 * Appends row and cell elements straight into a caller's string. BeginRow caches the row number's
 * text, and each cell call writes a <c> whose reference is the cached column letters plus that
 * number; EndRow closes the row. Cells are not checked here, so callers keep them in ascending
 * column order between BeginRow and EndRow.
 */
#include "platform/xlsx/write/SheetRowXml.h"

#include <charconv>

#include "platform/xlsx/ColumnLetters.h"
#include "platform/xlsx/write/XmlEscape.h"

namespace Xlsx {
namespace {
// A uint32_t has at most ten decimal digits, so the 16-byte buffer always fits.
void AppendNumber(std::string& out, uint32_t value) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}
}  // namespace

// On first use this fills the cache for every column up to `column`. Later cells of any row then
// look their letters up by index.
const std::string& SheetRowXml::Letters(uint32_t column) {
    while (columnLetters_.size() < column) columnLetters_.push_back(ColumnLetters(static_cast<uint32_t>(columnLetters_.size() + 1)));
    return columnLetters_[column - 1];
}

void SheetRowXml::BeginRow(uint32_t row, uint32_t style) {
    rowNumber_.clear();
    AppendNumber(rowNumber_, row);
    out_ += "<row r=\"";
    out_ += rowNumber_;
    if (style != 0) {
        out_ += "\" s=\"";
        AppendNumber(out_, style);
        out_ += "\" customFormat=\"1";
    }
    out_ += "\">";
}

void SheetRowXml::BeginCell(uint32_t column, uint32_t style) {
    out_ += "<c r=\"";
    out_ += Letters(column);
    out_ += rowNumber_;
    if (style != 0) {
        out_ += "\" s=\"";
        AppendNumber(out_, style);
    }
    out_ += '"';
}

void SheetRowXml::TextCell(uint32_t column, uint32_t style, std::string_view text) {
    BeginCell(column, style);
    out_ += XmlEscape::NeedsPreserve(text) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>";
    XmlEscape::AppendText(out_, text);
    out_ += "</t></is></c>";
}

void SheetRowXml::NumberCell(uint32_t column, uint32_t style, std::string_view text) {
    BeginCell(column, style);
    out_ += "><v>";
    out_ += text;
    out_ += "</v></c>";
}

void SheetRowXml::EmptyCell(uint32_t column, uint32_t style) {
    BeginCell(column, style);
    out_ += "/>";
}

void SheetRowXml::EndRow() { out_ += "</row>"; }

}  // namespace Xlsx
