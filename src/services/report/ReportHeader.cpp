/*
 * Writes the bold, grey-filled header row and freezes it with an AutoFilter.
 */
#include "services/report/ReportHeader.h"

#include "services/report/ReportColors.h"

void ReportHeader::Write(Xlsx::WorksheetWriter& sheet, std::span<const std::string_view> headers) {
    // The format is set for the header's width before the texts are written, as the rows stream
    // out.
    sheet.FormatRange(1, 1, 1, static_cast<uint32_t>(headers.size()),
                      Xlsx::CellFormat().WithBold().WithFill(ReportColors::HeaderFill));
    uint32_t column = 1;
    for (std::string_view header : headers) sheet.SetText(1, column++, header);
}

void ReportHeader::FreezeWithFilter(Xlsx::WorksheetWriter& sheet) {
    sheet.FreezeRows(1);
    sheet.AddAutoFilter();
}
