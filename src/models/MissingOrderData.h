#pragma once
// An order of the orders export that has no payment row yet.
#include <optional>
#include <string>

struct MissingOrderData {
    // The normalised sub-order number.
    std::optional<std::string> OrderId;
    // The export's reason for credit entry, unchanged.
    std::optional<std::string> Reason;
};
