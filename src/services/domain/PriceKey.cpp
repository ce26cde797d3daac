/*
 * Builds price-list keys: Of normalises both texts through KeyText and passes them to Join, which
 * writes SKU, Separator and size into one string.
 */
#include "services/domain/PriceKey.h"

#include "services/domain/KeyText.h"

std::string PriceKey::Of(std::string_view sku, std::string_view size) {
    return Join(KeyText::Normalize(sku), KeyText::Normalize(size));
}

std::string PriceKey::Join(std::string_view sku, std::string_view size) {
    std::string key;
    // Reserving room for both texts plus the one-character separator lets the appends run without
    // reallocating; "ab" and "m" reserve 4.
    key.reserve(sku.size() + 1 + size.size());
    key.append(sku).push_back(Separator);
    key.append(size);
    return key;
}
