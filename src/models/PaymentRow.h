#pragma once
// One data row of a statement's "Order Payments" sheet. The texts live in the run's TextStore.
#include <optional>

#include "models/PackedOptional.h"
#include "models/TextRef.h"

struct PaymentRow {
    TextRef SubOrderNo;
    OptionalDate OrderDate;
    OptionalDate PaymentDate;
    TextRef SupplierSKU;
    TextRef LiveOrderStatus;
    TextRef RecoveryReason;
    OptionalAmount Claims;
    std::optional<int> Quantity;
    OptionalAmount FinalSettlementAmount;
    OptionalAmount Recovery;
    // SubOrderNo normalised when the row is read (trimmed, lower-cased by invariant rules, absent
    // as empty): what matches the row with its order line. Usually the very text of SubOrderNo.
    TextRef SubOrderKey;
};
