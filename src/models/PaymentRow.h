#pragma once
// One data row of a statement's "Order Payments" sheet. The texts live in the run's TextStore.
#include <optional>

#include "models/TextRef.h"
#include "platform/DateTime.h"
#include "platform/Decimal.h"

struct PaymentRow {
    TextRef SubOrderNo;
    std::optional<DateTime> OrderDate;
    std::optional<DateTime> PaymentDate;
    TextRef SupplierSKU;
    TextRef LiveOrderStatus;
    TextRef RecoveryReason;
    std::optional<Decimal> Claims;
    std::optional<int> Quantity;
    std::optional<Decimal> FinalSettlementAmount;
    std::optional<Decimal> Recovery;
};
