#pragma once
// One order line of the report: the orders export joined with its payments, with cost and profit.
#include <optional>
#include <string>

#include "platform/DateTime.h"
#include "platform/Decimal.h"

struct MergedRow {
    std::optional<std::string> SubOrderNo;
    std::optional<DateTime> OrderDate;
    std::optional<DateTime> PaymentDate;
    std::optional<std::string> CSV_SKU;
    std::optional<std::string> CSV_Size;
    std::optional<std::string> CSV_ReasonForCreditEntry;
    std::optional<int> CSV_Quantity;
    std::optional<std::string> XLSX_SupplierSKU;
    std::optional<std::string> XLSX_LiveOrderStatus;
    std::optional<std::string> XLSX_RecoveryReason;
    std::optional<Decimal> XLSX_Claims;
    std::optional<int> XLSX_Quantity;
    std::optional<Decimal> XLSX_FinalSettlementAmount;
    std::optional<Decimal> XLSX_Recovery;
    // Absent: no price found; 0: cost zeroed by a status rule.
    std::optional<Decimal> ProductPrice;
    Decimal ProductCost;
    Decimal FinalSettlementAmount;
    int QuantityUsed = 0;
    Decimal Profit;
    // Empty when the sub-order has one payment row; absent on rows that do not come from the join.
    std::optional<std::string> SecondLastXLSX_LiveOrderStatus;
};
