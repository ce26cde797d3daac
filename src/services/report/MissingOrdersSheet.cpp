/*
 * Writes the "Missing Orders" sheet: a frozen, filterable bold header, then one line per missing
 * order from row 2, holding its ID and credit-entry reason.
 */
#include "services/report/MissingOrdersSheet.h"

#include <cstdint>

#include "services/report/ReportHeader.h"
#include "services/report/ReportRowText.h"

void MissingOrdersSheet::Add(Xlsx::WorkbookWriter& book, const std::vector<MissingOrderData>& missingOrders) {
    Xlsx::WorksheetWriter& sheet = book.AddWorksheet("Missing Orders");
    sheet.AutoFitColumns();
    ReportHeader::FreezeWithFilter(sheet);
    ReportHeader::Write(sheet, {"Missing Order ID", "Reason For Credit Entry"});
    uint32_t line = 2;
    for (const MissingOrderData& order : missingOrders) {
        // A missing order ID leaves column A empty, but the order still takes its own line.
        if (order.OrderId) sheet.SetText(line, 1, *order.OrderId);
        sheet.SetText(line, 2, TextOrEmpty(order.Reason));
        ++line;
    }
}
