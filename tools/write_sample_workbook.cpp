// Writes sample workbooks through the project's xlsx writer, for interop tests that open them
// with other spreadsheet software.
//   write_sample_workbook cells PATH        styled cells, awkward texts and widths
//   write_sample_workbook pivot PATH ROWS   a detail sheet of ROWS rows and two pivot tables over it
//   write_sample_workbook pricelist PATH    a price list through the price list writer
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "models/ProductPriceRow.h"
#include "platform/xlsx/write/WorkbookWriter.h"
#include "services/operations/ProfitCalculationService.h"
#include "platform/Disk.h"

namespace {

// One bold, light-grey header format shared by the header rows of the cells sheet and the detail
// sheet.
const Xlsx::CellFormat Header = Xlsx::CellFormat().WithBold().WithFill(0xD3D3D3);

void WriteCells(const std::string& path) {
    Xlsx::WorkbookWriter book(path);
    // The name holds '&' and '<', which the writer must escape in the workbook's XML.
    Xlsx::WorksheetWriter& sheet = book.AddWorksheet("Cells & <More>");
    sheet.FormatRange(1, 1, 1, 5, Header);
    // The border range overlaps the header range formatted just before, so the header cells
    // receive two formats in turn.
    sheet.FormatRange(1, 1, 4, 5, Xlsx::CellFormat().WithThinBorder());
    sheet.FormatRow(4, Xlsx::CellFormat().WithBold());
    const char* headers[] = {"Text", "Number", "Wide", "Narrow", "Hidden"};
    for (uint32_t column = 1; column <= 5; ++column) sheet.SetText(1, column, headers[column - 1]);
    // "0123" and the formula-like "=SUM(B2:B3)" are written as texts, so a reader should show them
    // as typed and not as a number or a computed formula.
    sheet.SetText(2, 1, "0123");
    sheet.SetNumber(2, 2, 0.1);
    sheet.SetText(2, 3, "=SUM(B2:B3)");
    sheet.SetText(2, 5, "hidden");
    // The literal is split after "\x01" because "\x01b" would be read as a single hex escape. The
    // text also starts with "_x0041_", the form spreadsheet XML uses to escape characters, so that
    // form itself must survive as plain text.
    sheet.SetText(3, 1, "_x0041_ and a\x01" "b and c\rd");
    sheet.SetNumber(3, 2, -1234567.25);
    sheet.SetText(3, 3, "  padded  ");
    // Accented letters, the rupee sign and a four-byte emoji test UTF-8 handling.
    sheet.SetText(3, 4, "Crème brûlée ₹ 😀");
    sheet.SetText(4, 1, "Total");
    sheet.SetNumber(4, 2, 0);
    // Row 5 is left empty on purpose.
    sheet.SetText(6, 1, "after a gap");
    sheet.AutoFitColumns();
    // Set after AutoFitColumns: column C is forced wide and column E, width 0, is hidden.
    sheet.SetColumnWidth(3, 43);
    sheet.SetColumnWidth(5, 0);
    // A second sheet is added so the workbook holds more than one worksheet.
    book.AddWorksheet("Second").SetText(1, 1, "two");
    book.Save();
}

// Writes a detail sheet of `rows` order lines and two pivot tables on other sheets that both read
// it through one shared cache.
void WritePivot(const std::string& path, uint32_t rows) {
    // Row fields hold each item in one spelling: LibreOffice loses the collapsed state of an item
    // whose spelling varies in case. The filter field Size does vary ("M", "m").
    static const char* statuses[] = {"Delivered", "Return", "Exchange", "Cancelled", "RTO_LOCKED", "Shipped"};
    // The SKUs include characters needing escape and a text that looks like a number.
    static const char* skus[] = {"KURTA-RED-01", "KURTA-BLU-02", "SAREE-GRN-07", "TOP&TEE<5>", "12345"};
    // Index 2 is an empty size.
    static const char* sizes[] = {"M", "L", "", "Free Size", "m"};
    static const char* reasons[] = {"", "DELIVERED", "RETURN", "CANCELLED"};
    static const char* headers[] = {"SubOrderNo", "OrderDate", "SKU", "Size", "ReasonForCreditEntry", "Quantity",
                                    "LiveOrderStatus", "Claims", "FinalSettlementAmount", "ProductCost", "Recovery", "Profit"};
    Xlsx::WorkbookWriter book(path);
    book.AddWorksheet("Summary").SetText(1, 1, "Summary");
    Xlsx::WorksheetWriter& detail = book.AddWorksheet("Detailed Data");
    // Both pivot tables below take their fields from this single cache over the detail sheet.
    Xlsx::PivotCache& cache = book.AddPivotCache(detail);
    detail.FormatRange(1, 1, 1, 12, Header);
    for (uint32_t column = 1; column <= 12; ++column) detail.SetText(1, column, headers[column - 1]);
    for (uint32_t i = 0; i < rows; ++i) {
        const uint32_t row = i + 2;
        detail.SetText(row, 1, "1302456789" + std::to_string(i) + "_1");
        // Day of month cycles 1 to 28 with a leading zero, so i = 8 gives "2024-03-09" and i = 9
        // gives "2024-03-10".
        detail.SetText(row, 2, "2024-03-" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1));
        detail.SetText(row, 3, skus[i % 5]);
        // Rows with i % 5 == 2 always get the empty size. Other rows step through the sizes every
        // five rows: i = 6 gives (6/5)%5 = 1, "L", and i = 20 gives 4, "m".
        detail.SetText(row, 4, sizes[i % 5 == 2 ? 2 : (i / 5) % 5]);
        detail.SetText(row, 5, reasons[i % 4]);
        detail.SetNumber(row, 6, 1 + i % 3);
        detail.SetText(row, 7, statuses[i % 6]);
        detail.SetNumber(row, 8, 0);
        // Rows with i % 6 == 3 are also the "Cancelled" status rows. They get zero settlement and
        // cost, so their profit is zero.
        const double settlement = (i % 6 == 3) ? 0 : 100.25 + i;
        const double cost = (i % 6 == 3) ? 0 : 60.5;
        detail.SetNumber(row, 9, settlement);
        detail.SetNumber(row, 10, cost);
        detail.SetNumber(row, 11, 0);
        detail.SetNumber(row, 12, settlement - cost);
    }
    detail.AutoFitColumns();
    detail.SetColumnWidth(3, 43);
    // Column E, ReasonForCreditEntry, is hidden on the detail sheet but still used as a pivot row
    // field.
    detail.SetColumnWidth(5, 0);

    Xlsx::WorksheetWriter& first = book.AddWorksheet("Pivot Table");
    first.SetText(1, 1, "Pivot Table: Count of SubOrderNo by LiveOrderStatus and ReasonForCreditEntry");
    // Anchored at row 3, column 1, below the title text in row 1.
    Xlsx::PivotTable& table1 = first.AddPivotTable("PivotTable1", 3, 1, cache);
    table1.AddReportFilter("SKU");
    table1.AddReportFilter("Size");
    // Every row field counts in its subtotal and sorts ascending; only the collapsed state
    // differs.
    const auto options = [](bool collapsed) {
        return Xlsx::PivotRowFieldOptions{.Subtotal = Xlsx::PivotSubtotal::Count, .Collapsed = collapsed, .SortAscending = true};
    };
    table1.AddRowField("LiveOrderStatus", options(true));
    // The middle field is left expanded between two collapsed ones.
    table1.AddRowField("SubOrderNo", options(false));
    table1.AddRowField("ReasonForCreditEntry", options(true));
    table1.AddDataField("SubOrderNo", Xlsx::PivotFunction::Count);
    table1.AddDataField("FinalSettlementAmount", Xlsx::PivotFunction::Sum);
    table1.AddDataField("ProductCost", Xlsx::PivotFunction::Sum);
    table1.AddDataField("Profit", Xlsx::PivotFunction::Sum);
    double widths1[] = {31, 31, 12, 22, 9};
    for (uint32_t column = 1; column <= 5; ++column) first.SetColumnWidth(column, widths1[column - 1]);

    Xlsx::WorksheetWriter& second = book.AddWorksheet("SKU Pivot Summary");
    second.SetText(1, 1, "SKU Pivot Summary");
    Xlsx::PivotTable& table2 = second.AddPivotTable("PivotTable2", 3, 1, cache);
    table2.AddRowField("SKU", options(true));
    table2.AddRowField("Size", options(true));
    table2.AddRowField("SubOrderNo", options(true));
    table2.AddRowField("ReasonForCreditEntry", options(true));
    table2.AddRowField("LiveOrderStatus", options(false));
    // Unlike the first table, this one gives each data field a number format.
    table2.AddDataField("SubOrderNo", Xlsx::PivotFunction::Count, "#,##0");
    table2.AddDataField("FinalSettlementAmount", Xlsx::PivotFunction::Sum, "#,##0.00");
    table2.AddDataField("ProductCost", Xlsx::PivotFunction::Sum, "#,##0.00");
    table2.AddDataField("Profit", Xlsx::PivotFunction::Sum, "#,##0.00");
    double widths2[] = {60, 12, 12, 22, 9};
    for (uint32_t column = 1; column <= 5; ++column) second.SetColumnWidth(column, widths2[column - 1]);
    book.Save();
}

// Price rows chosen to stress the writer: a number-like SKU, an absent SKU, an absent size, a
// formula-like SKU, a size with leading zeros, and zero, fractional and negative prices.
void WritePriceList(const std::string& path) {
    std::vector<ProductPriceRow> rows = {
        {"12345", "40", *Decimal::ParseInvariant("250.75")},
        {std::nullopt, "M", *Decimal::ParseInvariant("0")},
        {"KURTA-01", std::nullopt, *Decimal::ParseInvariant("0.1")},
        {"=A1", "007", *Decimal::ParseInvariant("-3")},
    };
    RealDisk disk;
    ProfitCalculationService(disk).WriteProductPriceXlsx(path, rows);
}

}  // namespace

// Exits with 2 on a usage error or an unknown kind, with 1 when writing throws, and with 0 on
// success.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: write_sample_workbook cells|pivot|pricelist PATH [ROWS]\n";
        return 2;
    }
    const std::string kind = argv[1];
    try {
        // ROWS applies only to the pivot kind and defaults to 20 when it is not given.
        if (kind == "cells") WriteCells(argv[2]);
        else if (kind == "pivot") WritePivot(argv[2], argc > 3 ? static_cast<uint32_t>(std::atoi(argv[3])) : 20);
        else if (kind == "pricelist") WritePriceList(argv[2]);
        else {
            std::cerr << "unknown kind " << kind << "\n";
            return 2;
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
