#pragma once
// One used cell of a worksheet row as the reader found it: its value kind and raw value. The text
// under the current culture is made on demand (SheetRow::Text).
#include <cstdint>
#include <string>
#include <string_view>

struct SheetCell {
    enum class ValueKind {
        Blank,       // a cell used only by a comment (or a formula cell's empty text result)
        Text,
        Number,
        Date,        // a number whose format shows a date
        Duration,    // a number whose format shows only hours, minutes or seconds
        Boolean,
        Error,       // "#DIV/0!", "#N/A", ...
        Unreadable,  // a formula without a cached value, or a value that cannot be read; Content says why
    };

    uint32_t Column = 0;
    ValueKind Kind = ValueKind::Blank;
    std::string Content;  // Text and Error: the text; Unreadable: the reason
    // Text from the shared string table, used instead of Content when set and not copied (a row
    // may show one long string in thousands of cells).
    std::string_view SharedText;
    double Number = 0;    // Number, Duration: the value; Date: the serial in the 1900 date system
    bool Boolean = false;

    // The text of a Text or Error cell.
    std::string_view TextValue() const { return SharedText.data() != nullptr ? SharedText : std::string_view(Content); }
};
