/*
 * Memoises both look-ups per distinct SKU and size pair, hits included as misses. The probe uses a
 * pair of views, so a hit builds no strings.
 */
#include "services/operations/RowPrices.h"

#include "services/domain/PriceKey.h"

std::optional<Decimal> RowPrices::Find(std::string_view sku, std::string_view size) {
    const PairView pair(sku, size);
    if (auto known = found_.find(pair); known != found_.end()) return known->second;
    const std::optional<Decimal> price = parser_.TryFindPrice(prices_, sku, size);
    // The result is stored even when empty, so a pair with no price is also not looked up again.
    found_.emplace(Pair(sku, size), price);
    return price;
}

bool RowPrices::HasExactKey(std::string_view sku, std::string_view size) {
    const PairView pair(sku, size);
    if (auto known = exact_.find(pair); known != exact_.end()) return known->second;
    const bool contained = prices_.Contains(PriceKey::Of(sku, size));
    exact_.emplace(Pair(sku, size), contained);
    return contained;
}
