// The price list writers: one sheet "Sheet1" with the header row and one row per price, texts as
// text cells (a SKU such as 12345 stays text), prices as numbers.
#include <vector>

#include "platform/FileSystem.h"
#include "platform/xlsx/SheetLimits.h"
#include "platform/xlsx/write/WorkbookWriter.h"
#include "services/operations/ProfitCalculationService.h"

namespace {

// Builds the whole workbook in memory and writes nothing until Save. The header goes in row 1 and
// each price in the row below the one before, so rows[k] lands on sheet row k + 2.
void WritePriceList(const std::string& path, const std::vector<ProductPriceRow>& rows, Disk& disk,
                    const std::function<void()>& beforeReplace) {
    Xlsx::WorkbookWriter workbook(FileSystem::PathFromUtf8(path), disk);
    Xlsx::WorksheetWriter& sheet = workbook.AddWorksheet("Sheet1");
    sheet.SetText(1, 1, "SKU");
    sheet.SetText(1, 2, "Age/Size");
    sheet.SetText(1, 3, "Product Price");
    // The header takes row 1, so at most MaxRows - 1 prices fit. An oversized list raises here,
    // before Save is reached.
    if (rows.size() > Xlsx::MaxRows - 1) {
        throw ArgumentException("The price list has " + std::to_string(rows.size()) + " rows; a worksheet holds at most " +
                                std::to_string(Xlsx::MaxRows - 1) + " below its header.");
    }
    uint32_t row = 2;
    for (const ProductPriceRow& price : rows) {
        sheet.SetText(row, 1, price.SKU.value_or(""));
        sheet.SetText(row, 2, price.Size.value_or(""));
        // The price goes in as a number cell through its double value, while SKU and size stay
        // text cells.
        sheet.SetNumber(row, 3, price.Price.ToDouble());
        ++row;
    }
    // Save runs beforeReplace (possibly empty) just before replacing the file, so a raise there
    // leaves the old file in place.
    workbook.Save(beforeReplace);
}

}  // namespace

void ProfitCalculationService::CreateProductPriceXlsxWithHeaders(const std::string& path) const {
    // No rows and no callback give a sheet with the header row only.
    WritePriceList(path, {}, disk_, {});
}

void ProfitCalculationService::WriteProductPriceXlsx(const std::string& path, const std::vector<ProductPriceRow>& rows,
                                                     const std::function<void()>& beforeReplace) const {
    WritePriceList(path, rows, disk_, beforeReplace);
}
