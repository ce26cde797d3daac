/*
 * Builds the keys of the price list: Of normalises the SKU and the size with NormalizeKey, and
 * Join puts them together around Separator.
 */
#include "services/PriceKey.h"

#include "services/DataParsingService.h"

std::string PriceKey::Of(std::string_view sku, std::string_view size) {
    const DataParsingService parser;
    return Join(parser.NormalizeKey(sku), parser.NormalizeKey(size));
}

std::string PriceKey::Join(std::string_view sku, std::string_view size) {
    std::string key;
    // Room for both parts and the one separator character, so that the appends never reallocate.
    key.reserve(sku.size() + 1 + size.size());
    key.append(sku).push_back(Separator);
    key.append(size);
    return key;
}
