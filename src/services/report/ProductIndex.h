#pragma once
// The products (pairs of SKU and size, compared exactly) of report rows, numbered in the order
// they first appear. The texts are viewed, not copied: they must outlive the index. Sheets that
// total per product add rows up in slices, one index per slice, and merge the slices' products in
// order; a product's hash is kept so that the merge does not read its texts again.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/HashIndex.h"

class ProductIndex {
public:
    struct Product {
        std::string_view Sku;
        std::string_view Size;
        uint32_t Hash;
    };

    static uint32_t HashOf(std::string_view sku, std::string_view size);

    // The number of the product, Count() before the call when it is new.
    std::size_t Of(std::string_view sku, std::string_view size) { return Of({sku, size, HashOf(sku, size)}); }
    // The same for a product of another index.
    std::size_t Of(const Product& product);

    std::size_t Count() const { return products_.size(); }
    const Product& operator[](std::size_t number) const { return products_[number]; }

private:
    std::vector<Product> products_;
    HashIndex index_;
};
