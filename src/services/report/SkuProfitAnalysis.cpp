#include "services/report/SkuProfitAnalysis.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/Text.h"
#include "services/report/ReportRowText.h"

namespace {

using ProductKey = std::pair<std::string_view, std::string_view>;

struct ProductKeyHash {
    std::size_t operator()(const ProductKey& key) const {
        const std::size_t sku = std::hash<std::string_view>{}(key.first);
        return sku ^ (std::hash<std::string_view>{}(key.second) + 0x9e3779b97f4a7c15ULL + (sku << 6) + (sku >> 2));
    }
};

}  // namespace

std::vector<SkuProfitRow> SkuProfitAnalysis::Build(const std::vector<MergedRow>& rows) {
    std::vector<SkuProfitRow> products;
    std::vector<bool> hasPrice;
    // Keys view the rows' own texts, which outlive this call.
    std::unordered_map<ProductKey, std::size_t, ProductKeyHash> indexOf;
    for (const MergedRow& row : rows) {
        const std::string_view sku = RowSku(row).View();
        if (Text::IsBlank(sku)) continue;
        const std::string_view size = TextOrEmpty(row.CSV_Size);
        auto [slot, isNew] = indexOf.try_emplace(ProductKey{sku, size}, products.size());
        if (isNew) {
            products.emplace_back();
            products.back().SKU = sku;
            products.back().Size = size;
            hasPrice.push_back(false);
        }
        SkuProfitRow& product = products[slot->second];
        ++product.TotalOrders;
        product.TotalQuantity += row.QuantityUsed;
        if (row.ProductPrice && (!hasPrice[slot->second] || *row.ProductPrice > product.RealProductPrice)) {
            product.RealProductPrice = *row.ProductPrice;
            hasPrice[slot->second] = true;
        }
        product.TotalProductCost += row.ProductCost;
        product.TotalSettlement += row.FinalSettlementAmount;
        product.ProfitLoss += row.Profit;
    }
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
