/*
 * Text helpers for report rows, where an absent text reads as empty.
 */
#include "services/ReportRowText.h"

std::string_view TextOrEmpty(const std::optional<std::string>& text) {
    return text ? std::string_view(*text) : std::string_view();
}

// The order line's SKU (CSV_SKU) when present, else XLSX_SupplierSKU.
std::string_view ReportSku(const MergedRow& row) {
    return TextOrEmpty(row.CSV_SKU ? row.CSV_SKU : row.XLSX_SupplierSKU);
}
