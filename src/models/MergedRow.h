#pragma once
// One order line of the report: the orders export joined with its payments, with cost and profit.
// The texts live in the run's TextStore (or are literals).
#include <optional>

#include "models/PackedOptional.h"
#include "models/TextRef.h"

struct MergedRow {
    TextRef SubOrderNo;
    OptionalDate OrderDate;
    OptionalDate PaymentDate;
    TextRef CSV_SKU;
    TextRef CSV_Size;
    TextRef CSV_ReasonForCreditEntry;
    std::optional<int> CSV_Quantity;
    TextRef XLSX_SupplierSKU;
    TextRef XLSX_LiveOrderStatus;
    TextRef XLSX_RecoveryReason;
    OptionalAmount XLSX_Claims;
    std::optional<int> XLSX_Quantity;
    OptionalAmount XLSX_FinalSettlementAmount;
    OptionalAmount XLSX_Recovery;
    // Absent: no price found; 0: cost zeroed by a status rule.
    OptionalAmount ProductPrice;
    Decimal ProductCost;
    Decimal FinalSettlementAmount;
    int QuantityUsed = 0;
    Decimal Profit;
    // Empty when the sub-order has one payment row; absent on rows that do not come from the join.
    TextRef SecondLastXLSX_LiveOrderStatus;
};

// The SKU a row goes by, for its price as for the report: the export's SKU when the export has the
// column at all (an empty one is kept), else the payment's supplier SKU; absent when both are.
inline TextRef RowSku(const MergedRow& row) { return row.CSV_SKU ? row.CSV_SKU : row.XLSX_SupplierSKU; }
