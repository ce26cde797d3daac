#pragma once
// The XML of worksheet rows and their cells (<row>, <c>), appended to a text. The one place that
// spells a cell: the sheet's streamed rows and rows made in chunks on other threads both use it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Xlsx {

class SheetRowXml {
public:
    // Appends to `out`, which must outlive this writer.
    explicit SheetRowXml(std::string& out) : out_(out) {}

    // Starts row `row`; `style` 0 means no row style.
    void BeginRow(uint32_t row, uint32_t style);
    void TextCell(uint32_t column, uint32_t style, std::string_view text);
    // `text` is the number's shortest round-trip form.
    void NumberCell(uint32_t column, uint32_t style, std::string_view text);
    void EmptyCell(uint32_t column, uint32_t style);
    void EndRow();

private:
    void BeginCell(uint32_t column, uint32_t style);
    const std::string& Letters(uint32_t column);

    std::string& out_;
    std::string rowNumber_;
    std::vector<std::string> columnLetters_;
};

}  // namespace Xlsx
