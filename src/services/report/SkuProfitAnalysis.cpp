#include "services/report/SkuProfitAnalysis.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/TaskPool.h"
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

// Products in first-seen order; keys view texts that outlive the object.
struct Products {
    std::vector<SkuProfitRow> List;
    std::vector<bool> HasPrice;
    std::unordered_map<ProductKey, std::size_t, ProductKeyHash> IndexOf;

    std::size_t Of(std::string_view sku, std::string_view size) {
        auto [slot, isNew] = IndexOf.try_emplace(ProductKey{sku, size}, List.size());
        if (isNew) {
            List.emplace_back();
            List.back().SKU = sku;
            List.back().Size = size;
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
};

// The products of every row, summed in slices side by side and the slices added in order; none
// when an amount is too large for sums in slices to be those of one row after another.
std::optional<std::vector<SkuProfitRow>> SumInSlices(const std::vector<MergedRow>& rows) {
    TaskPool& pool = TaskPool::Shared();
    const std::vector<size_t> bounds = pool.Slices(rows.size());
    const size_t slices = bounds.size() - 1;
    std::vector<Products> sliceProducts(slices);
    std::vector<char> fits(slices, 1);
    pool.ForEach(slices, [&](size_t slice) {
        try {
            for (size_t i = bounds[slice]; i < bounds[slice + 1]; ++i) {
                const MergedRow& row = rows[i];
                if (!OrderFreeSum::Fits(row.FinalSettlementAmount) || !OrderFreeSum::Fits(row.ProductCost) ||
                    !OrderFreeSum::Fits(row.Profit)) {
                    fits[slice] = 0;
                    return;
                }
                sliceProducts[slice].AddRow(row);
            }
        } catch (...) {
            // Summed again one row after another, which raises the failure where it occurs.
            fits[slice] = 0;
        }
    });
    if (std::find(fits.begin(), fits.end(), 0) != fits.end()) return std::nullopt;
    Products all;
    for (const Products& slice : sliceProducts)
        for (std::size_t i = 0; i < slice.List.size(); ++i)
            all.Add(all.Of(slice.List[i].SKU, slice.List[i].Size), slice.List[i], slice.HasPrice[i]);
    // The keys view the slices' texts, which go with them.
    return std::move(all.List);
}

}  // namespace

std::vector<SkuProfitRow> SkuProfitAnalysis::Build(const std::vector<MergedRow>& rows) {
    std::optional<std::vector<SkuProfitRow>> summed = SumInSlices(rows);
    if (!summed) {
        // Any failure is then the one of the first row whose sum overflows.
        Products sequential;
        for (const MergedRow& row : rows) sequential.AddRow(row);
        summed = std::move(sequential.List);
    }
    std::vector<SkuProfitRow> products = std::move(*summed);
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
