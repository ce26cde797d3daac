// FileReaderService::ReadProductPriceXlsx: the seller's price list (first worksheet).
#include "platform/Console.h"
#include "platform/FileSystem.h"
#include "services/readers/FileReaderService.h"
#include "services/readers/HeaderedSheetReader.h"

namespace {

const std::vector<std::string_view> SkuAliases = {"SKU", "Sku", "Product SKU", "supplier sku"};
const std::vector<std::string_view> SizeAliases = {"Age/Size", "Size", "Age", "Age Size"};
const std::vector<std::string_view> PriceAliases = {"Product Price", "Price", "product price", "MRP"};

// Headers in the first row that has content, data in every used row after it.
constexpr HeaderedSheetLayout PriceListLayout{false, 2, "Warning: could not parse product price row: "};

}  // namespace

std::vector<ProductPriceRow> FileReaderService::ReadProductPriceXlsx(const std::string& path) const {
    std::vector<ProductPriceRow> rows;
    const WorkbookReader workbook(FileSystem::PathFromUtf8(path));
    // Only the first worksheet is read, whatever its name.
    const std::optional<size_t> sheet = workbook.FirstWorksheet();
    if (!sheet) return rows;

    // Filled by the header callback, which the row callback depends on having run first.
    std::optional<uint32_t> skuColumn, sizeColumn, priceColumn;
    const bool used = HeaderedSheetReader::Read(
        workbook, *sheet, PriceListLayout,
        [&](const HeaderMap& headers) {
            skuColumn = headers.FindColumn(SkuAliases);
            sizeColumn = headers.FindColumn(SizeAliases);
            priceColumn = headers.FindColumn(PriceAliases);
            // The three columns go back to Read in SKU, size, price order.
            return HeaderedSheetReader::FoundColumns({skuColumn, sizeColumn, priceColumn});
        },
        [&](const SheetRow& row) {
            ProductPriceRow price;
            // SKU and size stay as optional cell texts, so a row missing either is still kept.
            price.SKU = CellTextInColumn(row, skuColumn);
            price.Size = CellTextInColumn(row, sizeColumn);
            // A price cell that is missing or does not parse gives a default Decimal instead of
            // dropping the row.
            price.Price = parser_.ParseDecimal(AmountTextInColumn(row, priceColumn)).value_or(Decimal());
            rows.push_back(std::move(price));
        });
    if (used) {
        Console::Current().WriteLine("Read " + std::to_string(rows.size()) + " product rows from Product Price file.");
    }
    return rows;
}
