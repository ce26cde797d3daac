/*
 * Builds the per-product records of the profit sheet. SumRows folds rows into Products through
 * AddRow, which skips blank SKUs and keys each row by its SKU and size. Merge folds the tallies of
 * later rows in, keeping first-seen order and the first largest price. Build then drops products
 * whose profit and settlement are both zero and stably sorts the rest by orders.
 */
#include "services/report/SkuProfitAnalysis.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Text.h"
#include "services/domain/OrderFreeSum.h"
#include "services/report/ProductIndex.h"
#include "services/report/ReportRowText.h"

namespace {

// The totals of one product, its texts aside.
struct Totals {
    int64_t Orders = 0;
    int64_t Quantity = 0;
    // Kept apart from Price, so that the first row with a price is taken even when that price is
    // zero or negative.
    bool HasPrice = false;
    Decimal Price{};
    Decimal ProductCost{};
    Decimal Settlement{};
    Decimal Profit{};

    // Adds the totals of `more`, whose rows come after those added so far.
    void Add(const Totals& more) {
        Orders += more.Orders;
        Quantity += more.Quantity;
        // The first row with the largest price sets it, as when the rows are added one by one.
        if (more.HasPrice && (!HasPrice || more.Price > Price)) {
            Price = more.Price;
            HasPrice = true;
        }
        ProductCost += more.ProductCost;
        Settlement += more.Settlement;
        Profit += more.Profit;
    }
};

// Products in first-seen order.
struct Products {
    ProductIndex Index;
    std::vector<Totals> List;

    void Add(std::size_t number, const Totals& more) {
        // A number equal to the list's size marks a new pair, which starts from zeroed totals.
        if (number == List.size()) List.emplace_back();
        List[number].Add(more);
    }

    void AddRow(const MergedRow& row) {
        const std::string_view sku = RowSku(row).View();
        if (Text::IsBlank(sku)) return;
        Add(Index.Of(sku, TextOrEmpty(row.CSV_Size)),
            {.Orders = 1, .Quantity = row.QuantityUsed, .HasPrice = row.ProductPrice.has_value(),
             .Price = row.ProductPrice ? *row.ProductPrice : Decimal(), .ProductCost = row.ProductCost,
             .Settlement = row.FinalSettlementAmount, .Profit = row.Profit});
    }

    // Adds the products of `later`, whose rows come after those added so far.
    void Merge(const Products& later) {
        for (std::size_t i = 0; i < later.List.size(); ++i) Add(Index.Of(later.Index[i]), later.List[i]);
    }
};

}  // namespace

std::vector<SkuProfitRow> SkuProfitAnalysis::Build(const ReportRows& rows) {
    const Products sums = OrderFreeSum::SumRows<Products>(rows, OrderFreeSum::AmountsFit,
                                                          [](Products& sums, const MergedRow& row) { sums.AddRow(row); });
    std::vector<SkuProfitRow> products;
    for (std::size_t i = 0; i < sums.List.size(); ++i) {
        const Totals& totals = sums.List[i];
        // Such a product is left out even when it has orders.
        if (totals.Profit.IsZero() && totals.Settlement.IsZero()) continue;
        products.push_back({.SKU = std::string(sums.Index[i].Sku), .Size = std::string(sums.Index[i].Size),
                            .TotalOrders = totals.Orders, .TotalQuantity = totals.Quantity,
                            .RealProductPrice = totals.Price, .TotalProductCost = totals.ProductCost,
                            .TotalSettlement = totals.Settlement, .ProfitLoss = totals.Profit});
    }
    // Stable, so products with equal order counts keep their first-seen order.
    std::stable_sort(products.begin(), products.end(), [](const SkuProfitRow& a, const SkuProfitRow& b) {
        return a.TotalOrders > b.TotalOrders;
    });
    return products;
}

Decimal SkuProfitAnalysis::AverageSellingPrice(const SkuProfitRow& product) {
    // Example: a settlement of 250 over a quantity of 4 gives 62.5; a quantity of 0 or less gives
    // 0 instead of a division.
    if (product.TotalQuantity <= 0) return Decimal(0);
    return product.TotalSettlement / Decimal(product.TotalQuantity);
}
