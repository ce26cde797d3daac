#include "services/report/SkuProfitAnalysis.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/Text.h"
#include "services/domain/OrderFreeSum.h"
#include "services/report/ReportRowText.h"

namespace {

using ProductKey = std::pair<std::string_view, std::string_view>;

struct ProductKeyHash {
    std::size_t operator()(const ProductKey& key) const {
        const std::size_t sku = std::hash<std::string_view>{}(key.first);
        return sku ^ (std::hash<std::string_view>{}(key.second) + 0x9e3779b97f4a7c15ULL + (sku << 6) + (sku >> 2));
    }
};

// Products in first-seen order; keys view the rows' own texts, which outlive the object.
struct Products {
    std::vector<SkuProfitRow> List;
    std::vector<ProductKey> Keys;
    std::vector<bool> HasPrice;
    std::unordered_map<ProductKey, std::size_t, ProductKeyHash> IndexOf;

    std::size_t Of(std::string_view sku, std::string_view size) {
        auto [slot, isNew] = IndexOf.try_emplace(ProductKey{sku, size}, List.size());
        if (isNew) {
            List.emplace_back();
            List.back().SKU = sku;
            List.back().Size = size;
            Keys.emplace_back(sku, size);
            HasPrice.push_back(false);
        }
        return slot->second;
    }

    // Adds the totals of `more`, whose rows come after those added so far.
    void Add(std::size_t index, const SkuProfitRow& more, bool moreHasPrice) {
        SkuProfitRow& product = List[index];
        product.TotalOrders += more.TotalOrders;
        product.TotalQuantity += more.TotalQuantity;
        // The first row with the largest price sets it, as when the rows are added one by one.
        if (moreHasPrice && (!HasPrice[index] || more.RealProductPrice > product.RealProductPrice)) {
            product.RealProductPrice = more.RealProductPrice;
            HasPrice[index] = true;
        }
        product.TotalProductCost += more.TotalProductCost;
        product.TotalSettlement += more.TotalSettlement;
        product.ProfitLoss += more.ProfitLoss;
    }

    void AddRow(const MergedRow& row) {
        const std::string_view sku = RowSku(row).View();
        if (Text::IsBlank(sku)) return;
        SkuProfitRow one;
        one.TotalOrders = 1;
        one.TotalQuantity = row.QuantityUsed;
        if (row.ProductPrice) one.RealProductPrice = *row.ProductPrice;
        one.TotalProductCost = row.ProductCost;
        one.TotalSettlement = row.FinalSettlementAmount;
        one.ProfitLoss = row.Profit;
        Add(Of(sku, TextOrEmpty(row.CSV_Size)), one, row.ProductPrice.has_value());
    }

    // Adds the products of `later`, whose rows come after those added so far.
    void Merge(const Products& later) {
        for (std::size_t i = 0; i < later.List.size(); ++i)
            Add(Of(later.Keys[i].first, later.Keys[i].second), later.List[i], later.HasPrice[i]);
    }
};

}  // namespace

std::vector<SkuProfitRow> SkuProfitAnalysis::Build(const ReportRows& rows) {
    std::vector<SkuProfitRow> products =
        OrderFreeSum::SumRows<Products>(rows, OrderFreeSum::AmountsFit,
                                        [](Products& sums, const MergedRow& row) { sums.AddRow(row); })
            .List;
    std::stable_sort(products.begin(), products.end(), [](const SkuProfitRow& a, const SkuProfitRow& b) {
        return a.TotalOrders > b.TotalOrders;
    });
    std::erase_if(products, [](const SkuProfitRow& product) {
        return product.ProfitLoss.IsZero() && product.TotalSettlement.IsZero();
    });
    return products;
}

Decimal SkuProfitAnalysis::AverageSellingPrice(const SkuProfitRow& product) {
    if (product.TotalQuantity <= 0) return Decimal(0);
    return product.TotalSettlement / Decimal(product.TotalQuantity);
}
