#pragma once
// The columns of the "Detailed Data" sheet, A to L. Their header texts are also the field names
// the pivot tables built over that sheet go by, so both take them from here.
#include <array>
#include <cstdint>
#include <string_view>

namespace DetailColumns {

inline constexpr const char* SubOrderNo = "SubOrderNo";
inline constexpr const char* OrderDate = "OrderDate";
inline constexpr const char* Sku = "SKU";
inline constexpr const char* Size = "Size";
inline constexpr const char* ReasonForCreditEntry = "ReasonForCreditEntry";
inline constexpr const char* Quantity = "Quantity";
inline constexpr const char* LiveOrderStatus = "LiveOrderStatus";
inline constexpr const char* Claims = "Claims";
inline constexpr const char* FinalSettlementAmount = "FinalSettlementAmount";
inline constexpr const char* ProductCost = "ProductCost";
inline constexpr const char* Recovery = "Recovery";
inline constexpr const char* Profit = "Profit";

// The header texts in column order.
inline constexpr std::array<std::string_view, 12> InOrder = {
    SubOrderNo, OrderDate, Sku,         Size,     ReasonForCreditEntry, Quantity, LiveOrderStatus,
    Claims,     FinalSettlementAmount, ProductCost, Recovery, Profit,
};

// The column number (A = 1) of a header text of InOrder, worked out while compiling.
consteval uint32_t NumberOf(std::string_view header) {
    for (uint32_t i = 0; i < InOrder.size(); ++i)
        if (InOrder[i] == header) return i + 1;
    throw "not a column of the Detailed Data sheet";
}

}  // namespace DetailColumns
