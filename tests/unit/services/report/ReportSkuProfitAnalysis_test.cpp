/*
 * Tests SkuProfitAnalysis::Build, which groups merged rows into products by exact SKU and size,
 * and AverageSellingPrice. Rows come from RowSpec through designated initialisers, so each case
 * sets only the fields it tests. The cases cover grouping with the supplier SKU as fallback,
 * totals with the largest price, a stable sort by order count that drops products with zero profit
 * and zero settlement, and sliced summing that must match a row-by-row reference even where
 * Decimal rounds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/report/SkuProfitAnalysis.h"
#include "services/RowBuilders.h"

namespace {

// The parse result is dereferenced unchecked, so every text passed here must be a valid invariant
// number.
Decimal Amount(const char* text) { return *Decimal::ParseInvariant(text); }

// Defaults: no SKUs, no size, one unit, no price, zero cost and zero settlement; a case overrides
// only the fields it names.
struct RowSpec {
    std::optional<std::string> CsvSku = std::nullopt;
    std::optional<std::string> SupplierSku = std::nullopt;
    std::optional<std::string> Size = std::nullopt;
    int Quantity = 1;
    std::optional<const char*> Price = std::nullopt;
    const char* Cost = "0";
    const char* Settlement = "0";
};

// ProductPrice is set only when a price is given, so priceless rows keep the field's default;
// Profit is derived as settlement minus cost.
MergedRow Row(const RowSpec& fields) {
    MergedRow row;
    row.CSV_SKU = Kept(fields.CsvSku);
    row.XLSX_SupplierSKU = Kept(fields.SupplierSku);
    row.CSV_Size = Kept(fields.Size);
    row.QuantityUsed = fields.Quantity;
    if (fields.Price) row.ProductPrice = Amount(*fields.Price);
    row.ProductCost = Amount(fields.Cost);
    row.FinalSettlementAmount = Amount(fields.Settlement);
    row.Profit = row.FinalSettlementAmount - row.ProductCost;
    return row;
}

// Renders each product as SKU/Size/orders, so a single compare checks grouping, order and counts
// together.
std::vector<std::string> Keys(const std::vector<SkuProfitRow>& products) {
    std::vector<std::string> keys;
    for (const auto& p : products) keys.push_back(p.SKU + "/" + p.Size + "/" + std::to_string(p.TotalOrders));
    return keys;
}

}  // namespace

// Groups are keyed on the raw texts: a change of case, a trailing space or a different size case
// each makes a new group, and the supplier SKU is read only when the export SKU is absent, not
// when it is empty.
TEST(ReportSkuProfitAnalysis, GroupsByExactSkuAndSizeWithSupplierFallback) {
    const std::vector<MergedRow> rows = {
        Row({.CsvSku = "ABC", .Size = "M", .Settlement = "10"}),
        Row({.CsvSku = "abc", .Size = "M", .Settlement = "10"}),
        Row({.CsvSku = "ABC", .Size = "m", .Settlement = "10"}),
        Row({.CsvSku = "ABC", .Size = std::nullopt, .Settlement = "10"}),
        Row({.CsvSku = "ABC", .Size = "", .Settlement = "10"}),        // absent size counts as empty
        Row({.CsvSku = "ABC ", .Size = "M", .Settlement = "10"}),      // no trimming
        Row({.SupplierSku = "SUP", .Size = "M", .Settlement = "10"}),  // export SKU absent
        Row({.CsvSku = "", .SupplierSku = "SUP", .Size = "M", .Settlement = "10"}),  // empty kept, so dropped
        Row({.CsvSku = " \t", .Size = "M", .Settlement = "10"}),                     // blank: dropped
        Row({.Size = "M", .Settlement = "10"}),                                      // no SKU at all
    };
    // Most orders first; the single-order groups keep the order of their first rows.
    const std::vector<std::string> expected = {"ABC//2", "ABC/M/1", "abc/M/1", "ABC/m/1", "ABC /M/1", "SUP/M/1"};
    EXPECT_EQ(Keys(SkuProfitAnalysis::Build(rows)), expected);
}

TEST(ReportSkuProfitAnalysis, TotalsTakeLargestPriceAndExactSums) {
    const std::vector<MergedRow> rows = {
        Row({.CsvSku = "K", .Size = "L", .Quantity = 2, .Price = "100", .Cost = "200", .Settlement = "450.50"}),
        Row({.CsvSku = "N", .Size = "S", .Quantity = 1, .Settlement = "80"}),
        Row({.CsvSku = "K", .Size = "L", .Quantity = 1, .Price = "120.0", .Cost = "120.0", .Settlement = "99.25"}),
        Row({.CsvSku = "K", .Size = "L", .Quantity = 0, .Cost = "0", .Settlement = "-0.75"}),
        Row({.CsvSku = "P", .Size = "S", .Quantity = 1, .Price = "-5", .Settlement = "1"}),
        Row({.CsvSku = "P", .Size = "S", .Quantity = 1, .Price = "-7", .Settlement = "1"}),
    };
    const auto products = SkuProfitAnalysis::Build(rows);
    ASSERT_EQ(products.size(), 3u);
    // K traced: 3 orders, quantity 2 + 1 + 0 = 3, price max(100, 120.0) = 120 with the priceless
    // row not lowering it, cost 200 + 120.0 + 0 = 320, settlement 450.50 + 99.25 - 0.75 = 549.00,
    // profit 549.00 - 320 = 229.00.
    const SkuProfitRow& k = products[0];
    EXPECT_EQ(k.TotalOrders, 3);
    EXPECT_EQ(k.TotalQuantity, 3);
    EXPECT_EQ(k.RealProductPrice, Amount("120"));
    EXPECT_EQ(k.TotalProductCost, Amount("320"));
    EXPECT_EQ(k.TotalSettlement.ToPlainString(), "549.00");
    EXPECT_EQ(k.ProfitLoss.ToPlainString(), "229.00");
    // P has two orders, so it sorts before N with one; its price is -5 because -5 > -7.
    EXPECT_EQ(products[1].SKU, "P");
    EXPECT_EQ(products[1].RealProductPrice, Amount("-5"));  // largest, even when every price is negative
    EXPECT_EQ(products[2].SKU, "N");
    EXPECT_TRUE(products[2].RealProductPrice.IsZero());  // no row with a price
}

TEST(ReportSkuProfitAnalysis, SortsStablyByOrdersAndLeavesOutProductsWithoutMoney) {
    const std::vector<MergedRow> rows = {
        Row({.CsvSku = "ONE", .Settlement = "5"}),
        Row({.CsvSku = "TWO-A", .Settlement = "5"}),
        Row({.CsvSku = "ZERO", .Cost = "0.00", .Settlement = "0.00"}),
        Row({.CsvSku = "TWO-B", .Settlement = "5"}),
        Row({.CsvSku = "TWO-A", .Settlement = "5"}),
        Row({.CsvSku = "ZERO", .Cost = "0", .Settlement = "0"}),
        Row({.CsvSku = "TWO-B", .Settlement = "5"}),
        Row({.CsvSku = "ZERO", .Cost = "0", .Settlement = "0"}),
        Row({.CsvSku = "LOSS", .Price = "50", .Cost = "50", .Settlement = "0"}),
        Row({.CsvSku = "NET-ZERO", .Settlement = "10"}),
        Row({.CsvSku = "NET-ZERO", .Settlement = "-10.0"}),
        Row({.CsvSku = "NET-ZERO", .Settlement = "0"}),
    };
    // ZERO (3 orders) has neither profit nor settlement; NET-ZERO sums to zero in both as well.
    const std::vector<std::string> expected = {"TWO-A//2", "TWO-B//2", "ONE//1", "LOSS//1"};
    // LOSS stays despite its zero settlement because its profit is -50; TWO-A precedes TWO-B
    // because its first row comes earlier, and both precede the single-order ONE and LOSS.
    EXPECT_EQ(Keys(SkuProfitAnalysis::Build(rows)), expected);
}

TEST(ReportSkuProfitAnalysis, AverageSellingPriceIsAnExactQuotientOrZero) {
    SkuProfitRow product{.TotalQuantity = 3, .TotalSettlement = Amount("1000")};
    // 1000 / 3 has no finite decimal form, so the scale and digit checks show the quotient kept
    // close to Decimal's full precision.
    const Decimal average = SkuProfitAnalysis::AverageSellingPrice(product);
    EXPECT_GE(average.Scale(), 25);  // not rounded to a few places
    EXPECT_EQ(average.ToPlainString().substr(0, 29), "333.3333333333333333333333333");  // 28 digits at least
    // Equal to the double quotient, so no digits were lost before the conversion.
    EXPECT_EQ(average.ToDouble(), 1000.0 / 3.0);

    // A zero or negative quantity yields zero instead of a division.
    product.TotalQuantity = 0;
    EXPECT_TRUE(SkuProfitAnalysis::AverageSellingPrice(product).IsZero());
    product.TotalQuantity = -2;
    EXPECT_TRUE(SkuProfitAnalysis::AverageSellingPrice(product).IsZero());
}

// Enough rows for the products to be summed in slices side by side: the totals, to the last
// decimal place kept, and the price are those of adding the rows one after another, also where
// an amount is so large that Decimal rounds and another grouping of the additions would change
// the sum.
TEST(ReportSkuProfitAnalysis, SlicedTotalsAreThoseOfAddingRowByRow) {
    const char* skus[] = {"A", "B", "C"};
    const char* amounts[] = {"12.5", "-3.75", "100", "0.0001", "-0.10", "7"};
    const char* prices[] = {"5", "5.00", "4.5", "5.0"};  // equal prices: the first one seen is kept
    std::vector<MergedRow> rows;
    // Every row has a price, and the SKU, quantity, price, cost and settlement cycle with
    // different periods, so each product sees a mix of values.
    for (size_t i = 0; i < 30000; ++i) {
        rows.push_back(Row({.CsvSku = skus[i % 3], .Size = "M", .Quantity = static_cast<int>(i % 4),
                            .Price = prices[i * 7 % 4], .Cost = amounts[i % 6], .Settlement = amounts[(i + 2) % 6]}));
    }
    // The copy differs only in the first row: its settlement is so large that adding the small
    // amounts after it rounds, so the sum depends on the order of the additions.
    std::vector<MergedRow> rounding = rows;
    rounding[0].FinalSettlementAmount = Amount("79228162514264337593500000000");
    // Profit is recomputed so that it stays settlement minus cost for the changed row.
    rounding[0].Profit = rounding[0].FinalSettlementAmount - rounding[0].ProductCost;
    for (const std::vector<MergedRow>* list : {&rows, &rounding}) {
        // The reference adds each row to its product in list order, the order whose results Build
        // must reproduce.
        std::vector<SkuProfitRow> expected(3);
        std::vector<bool> priced(3, false);
        for (const MergedRow& row : *list) {
            // Products are indexed by the SKU's first letter: A to 0, B to 1, C to 2.
            SkuProfitRow& product = expected[static_cast<size_t>((*row.CSV_SKU)[0] - 'A')];
            ++product.TotalOrders;
            product.TotalQuantity += row.QuantityUsed;
            const size_t index = static_cast<size_t>(&product - expected.data());
            // The first row sets the price and later rows replace it only when strictly larger, so
            // among equal prices such as "5", "5.00" and "5.0" the first one seen is kept.
            if (!priced[index] || *row.ProductPrice > product.RealProductPrice) {
                product.RealProductPrice = *row.ProductPrice;
                priced[index] = true;
            }
            product.TotalProductCost += row.ProductCost;
            product.TotalSettlement += row.FinalSettlementAmount;
            product.ProfitLoss += row.Profit;
        }
        const std::vector<SkuProfitRow> products = SkuProfitAnalysis::Build(*list);
        ASSERT_EQ(products.size(), 3u);
        for (const SkuProfitRow& product : products) {
            const SkuProfitRow& want = expected[static_cast<size_t>(product.SKU[0] - 'A')];
            EXPECT_EQ(product.TotalOrders, want.TotalOrders) << product.SKU;
            EXPECT_EQ(product.TotalQuantity, want.TotalQuantity) << product.SKU;
            // Compared as plain strings so that the scale counts too: "5" and "5.00" are equal
            // decimals but different texts.
            EXPECT_EQ(product.RealProductPrice.ToPlainString(), want.RealProductPrice.ToPlainString()) << product.SKU;
            EXPECT_EQ(product.TotalProductCost.ToPlainString(), want.TotalProductCost.ToPlainString()) << product.SKU;
            EXPECT_EQ(product.TotalSettlement.ToPlainString(), want.TotalSettlement.ToPlainString()) << product.SKU;
            EXPECT_EQ(product.ProfitLoss.ToPlainString(), want.ProfitLoss.ToPlainString()) << product.SKU;
        }
    }
}
