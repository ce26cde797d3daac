#pragma once
// The key a price-list entry is found by: SKU and size, each trimmed and lower-cased by invariant
// rules (KeyText), joined by "|". An absent text keys as the empty one.
#include <string>
#include <string_view>

namespace PriceKey {

// What joins the SKU and the size in a key (and in the combinations shown to the user).
inline constexpr char Separator = '|';

// The key of a SKU and a size.
std::string Of(std::string_view sku, std::string_view size);
// The two texts joined as in a key: the key of a SKU and a size already normalised, or, of the
// texts as the user typed them, how the combination is shown.
std::string Join(std::string_view sku, std::string_view size);

}  // namespace PriceKey
