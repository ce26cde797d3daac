/*
 * Checks header lookup in worksheet rows. Each case builds a header row and a data row of text
 * cells, maps the headers with HeaderMap::FromRow and reads one data cell by a list of aliases
 * with GetCellByPossibleHeaders. The expected columns show the column-order rule: headers are
 * trimmed and fold only a-z case, the leftmost exact match wins, and only without one does the
 * leftmost header containing an alias win. No match gives nullopt.
 */
#include "services/readers/HeaderMap.h"

#include <gtest/gtest.h>

#include "platform/CultureScope.h"

namespace {

// A row of text cells; an empty text leaves the column out (a cell never written).
SheetRow TextRow(const std::vector<std::string>& texts) {
    SheetRow row;
    row.Number = 1;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Skipping a cell leaves a gap without shifting later columns, so {"Claims", "", "Status"}
        // writes columns 1 and 3 only.
        if (texts[i].empty()) continue;
        SheetCell cell;
        cell.Column = static_cast<uint32_t>(i + 1);
        cell.Kind = SheetCell::ValueKind::Text;
        cell.Content = texts[i];
        row.Cells.push_back(cell);
    }
    return row;
}

// The data row holds "col1", "col2" and so on, so the returned text names the chosen column:
// "col4" means the fourth header matched.
std::optional<std::string> Lookup(const std::vector<std::string>& headers, const std::vector<std::string_view>& aliases) {
    std::vector<std::string> data;
    for (size_t i = 0; i < headers.size(); ++i) data.push_back("col" + std::to_string(i + 1));
    return GetCellByPossibleHeaders(TextRow(data), HeaderMap::FromRow(TextRow(headers)), aliases);
}

TEST(HeaderMapTest, ColumnOrderFirstExactBeforeContains) {
    CultureScope invariant("C");
    const std::vector<std::string_view> sku = {"Supplier SKU", "SupplierSKU", "Supplier_SKU", "SupplierSku", "SKU"};
    const struct {
        std::vector<std::string> Headers;
        std::vector<std::string_view> Aliases;
        std::optional<std::string> Expected;
    } cases[] = {
        {{"SUB ORDER NO", "sub order no"}, {"Sub Order No"}, "col1"},
        {{"x", "  Sub Order No \t"}, {"Sub Order No"}, "col2"},
        {{"", "", "", "Supplier SKU", "", "SKU"}, sku, "col4"},
        {{"", "", "", "SKU ID", "", "SKU"}, sku, "col6"},
        {{"Order", "Final Settlement Amount (INR)"}, {"Final Settlement Amount", "Final Settlement"}, "col2"},
        {{"Qty", "Quantity"}, {"Quantity", "Qty", "quantity"}, "col1"},
        {{"Recovery Reason", "Amount"}, {"Recovery", "Recovery Amount"}, "col1"},
        {{"Ürün", "ÜRÜN"}, {"ürün"}, std::nullopt},  // only a-z fold
        {{"", "   ", "Other"}, {"Claims"}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Expected, Lookup(c.Headers, c.Aliases)) << ::testing::PrintToString(c.Headers);
    }
}

TEST(HeaderMapTest, AMatchedColumnWithAnEmptyCellGivesEmptyTextNotAbsent) {
    CultureScope invariant("C");
    const HeaderMap headers = HeaderMap::FromRow(TextRow({"Claims", "", "Status"}));
    // Only written header cells become entries, as (column, text) pairs, so the gap at column 2
    // has none.
    EXPECT_EQ((std::vector<std::pair<uint32_t, std::string>>{{1, "Claims"}, {3, "Status"}}), headers.Entries());
    // Status maps to column 3, which the one-cell data row never wrote, yet the result is empty
    // text; nullopt comes only when no header matches, as the next line shows.
    EXPECT_EQ(std::optional<std::string>(""), GetCellByPossibleHeaders(TextRow({"5"}), headers, {"Status"}));
    EXPECT_EQ(std::nullopt, GetCellByPossibleHeaders(TextRow({"5"}), headers, {"Quantity"}));
}

}  // namespace
