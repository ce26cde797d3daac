#pragma once
// Turns the seller's files into typed rows: orders exports (CSV), the "Order Payments" and
// "Ads Cost" sheets of payment statements, and the price list workbook. Each reader opens its
// file, reads it completely and closes it within the call; a row that fails prints a warning and
// is skipped.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "models/AdsCostRow.h"
#include "models/CsvOrderRow.h"
#include "models/PaymentRow.h"
#include "models/ProductPriceRow.h"
#include "services/domain/DataParsingService.h"
#include "services/domain/TextStore.h"

class FileReaderService {
public:
    // Every data line of an orders export, in file order, its texts kept in `texts`. Prints one
    // progress line.
    std::vector<CsvOrderRow> ReadOrdersCsv(const std::string& path, TextStore& texts) const;

    // The field of the first header (in alias order, exact match before contains match) that
    // matches; no value when no header matches or the line is too short.
    static std::optional<std::string> TryGetField(const std::vector<std::string>& fields,
                                                  const std::vector<std::string>& headers,
                                                  const std::vector<std::string_view>& aliases);

    // The rows of the "Order Payments" sheet of a statement, in row order, their texts kept in `texts`.
    std::vector<PaymentRow> ReadOrderPaymentsXlsx(const std::string& path, TextStore& texts) const;
    // The rows of the "Ads Cost" sheet of a statement, in row order; empty when there is no such sheet.
    std::vector<AdsCostRow> ReadAdsCostSheet(const std::string& path) const;
    // The rows of the price list (first sheet), in row order. Prints one progress line.
    std::vector<ProductPriceRow> ReadProductPriceXlsx(const std::string& path) const;

private:
    DataParsingService parser_;
};
