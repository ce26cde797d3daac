#pragma once
// The header row that opens the report's table sheets: bold texts on a light grey fill.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/xlsx/write/WorksheetWriter.h"

class ReportHeader {
public:
    // Writes `headers` into row 1 from column A on, bold and filled. Call before any other row.
    static void Write(Xlsx::WorksheetWriter& sheet, std::span<const std::string_view> headers);
    static void Write(Xlsx::WorksheetWriter& sheet, std::initializer_list<std::string_view> headers) {
        Write(sheet, std::span<const std::string_view>(headers.begin(), headers.size()));
    }
    // Freezes the header row and puts an AutoFilter on the table, so that a long table scrolls
    // and filters with its column names in view.
    static void FreezeWithFilter(Xlsx::WorksheetWriter& sheet);
};
