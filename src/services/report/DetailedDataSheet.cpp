#include "services/report/DetailedDataSheet.h"

#include "services/report/DetailColumns.h"
#include "services/report/DetailRowOrder.h"
#include "services/report/ReportHeader.h"

Xlsx::PivotCache& DetailedDataSheet::Add(Xlsx::WorkbookWriter& book, const ReportRows& rows) {
    Xlsx::WorksheetWriter& sheet = book.AddWorksheet("Detailed Data");
    Xlsx::PivotCache& cache = book.AddPivotCache(sheet);
    sheet.AutoFitColumns();
    ReportHeader::FreezeWithFilter(sheet);
    // Explicit widths win over the auto-fitted ones; 0 hides the reason column.
    sheet.SetColumnWidth(DetailColumns::NumberOf(DetailColumn::Sku), 43);
    sheet.SetColumnWidth(DetailColumns::NumberOf(DetailColumn::ReasonForCreditEntry), 0);
    ReportHeader::Write(sheet, DetailColumns::Headers);
    const std::vector<std::size_t> order = DetailRowOrder::Sort(rows);
    const Culture& culture = Culture::Current();
    // The rows are made in chunks on several threads; each reads only its own report rows.
    sheet.WriteRows(2, order.size(), [&](std::size_t index, Xlsx::WorksheetWriter::RowCells& cells) {
        DetailColumns::WriteRow(cells, rows[order[index]], culture);
    });
    return cache;
}
