#pragma once
// One row of the seller's price list: the cost of one unit of a SKU in a size.
#include <optional>
#include <string>

#include "platform/Decimal.h"

struct ProductPriceRow {
    std::optional<std::string> SKU;
    std::optional<std::string> Size;
    Decimal Price;
};
