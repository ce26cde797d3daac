/*
 * Numbers products by an exact SKU and size match, looked up through a hash index that keeps a
 * uint32 hash per product.
 */
#include "services/report/ProductIndex.h"

#include <functional>

uint32_t ProductIndex::HashOf(std::string_view sku, std::string_view size) {
    const std::size_t hash = std::hash<std::string_view>{}(sku);
    // The size's hash is mixed with shifted copies of the SKU's hash, then folded from 64 bits to
    // 32.
    const std::size_t mixed = hash ^ (std::hash<std::string_view>{}(size) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2));
    return static_cast<uint32_t>(mixed ^ (mixed >> 32));
}

std::size_t ProductIndex::Of(const Product& product) {
    // FindOrAdd is offered the number a new product would take, products_.size().
    const uint32_t found = index_.FindOrAdd(product.Hash, static_cast<uint32_t>(products_.size()), [&](uint32_t known) {
        return products_[known].Sku == product.Sku && products_[known].Size == product.Size;
    });
    // A known product returns its number. Otherwise the product is appended, taking exactly the
    // offered number.
    if (found != HashIndex::None) return found;
    products_.push_back(product);
    return products_.size() - 1;
}
