#pragma once
// One data row of a statement's "Order Payments" sheet.
#include <optional>
#include <string>

#include "platform/DateTime.h"
#include "platform/Decimal.h"

struct PaymentRow {
    std::optional<std::string> SubOrderNo;
    std::optional<DateTime> OrderDate;
    std::optional<DateTime> PaymentDate;
    std::optional<std::string> SupplierSKU;
    std::optional<std::string> LiveOrderStatus;
    std::optional<std::string> RecoveryReason;
    std::optional<Decimal> Claims;
    std::optional<int> Quantity;
    std::optional<Decimal> FinalSettlementAmount;
    std::optional<Decimal> Recovery;
};
