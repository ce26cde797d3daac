#pragma once
// The columns of the "Detailed Data" sheet, A to L. Their header texts are also the field names
// the pivot tables built over that sheet go by, so both take them from here.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

enum class DetailColumn : uint32_t {
    SubOrderNo = 1, OrderDate, Sku, Size, ReasonForCreditEntry, Quantity,
    LiveOrderStatus, Claims, FinalSettlementAmount, ProductCost, Recovery, Profit,
};

namespace DetailColumns {

// The header texts in column order.
inline constexpr std::array<std::string_view, 12> Headers = {
    "SubOrderNo", "OrderDate", "SKU", "Size", "ReasonForCreditEntry", "Quantity",
    "LiveOrderStatus", "Claims", "FinalSettlementAmount", "ProductCost", "Recovery", "Profit",
};

// The column's number (A = 1).
constexpr uint32_t NumberOf(DetailColumn column) { return static_cast<uint32_t>(column); }
static_assert(NumberOf(DetailColumn::Profit) == Headers.size(), "one header text per column");

// The column's header text, which names the pivot tables' field.
inline std::string FieldOf(DetailColumn column) { return std::string(Headers[NumberOf(column) - 1]); }

}  // namespace DetailColumns
