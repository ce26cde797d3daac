#include "services/domain/PriceMap.h"

#include "platform/Text.h"
#include "services/domain/KeyText.h"

// The last fallback asks for the first key that begins with the SKU and "|", comparing code points
// exactly. Under a culture's comparison rules the two sides, both already normalised, could differ
// only in characters those rules ignore (soft hyphens, zero-width joiners, control characters);
// letting invisible characters make two different SKUs match would cost an order line at another
// product's price and make the result depend on the user's language. Every other key test of the
// price list is exact as well.
std::optional<Decimal> PriceMap::TryFind(std::string_view sku, std::string_view size) const {
    if (Text::IsBlank(sku)) return std::nullopt;  // a blank SKU finds nothing, whatever the size
    const std::string s = KeyText::Normalize(sku), z = KeyText::Normalize(size);
    if (!z.empty())
        if (const Decimal* price = Find(PriceKey::Join(s, z))) return *price;
    if (const Decimal* price = Find(PriceKey::Join(s, ""))) return *price;
    if (const Decimal* price = FindFirstOfSku(s)) return *price;
    return std::nullopt;
}
