#pragma once
// Joins order lines with their payment rows into MergedRow records, and gives every row its unit
// price, product cost, status and profit. All amount arithmetic is exact.
#include <cstdint>
#include <string>
#include <vector>

#include "models/CsvOrderRow.h"
#include "models/MergedRow.h"
#include "models/PaymentRow.h"
#include "models/ProductPriceRow.h"
#include "services/domain/DataParsingService.h"
#include "services/operations/OrderLines.h"
#include "services/domain/PriceMap.h"
#include "services/operations/RowPrices.h"

// One row per order line that has linked payment rows, in order-line order. Amounts and
// quantities are summed over the payments; dates, SKU and status come from the latest payment.
// The list has room for `rowsToFollow` more rows, which the caller appends without regrowing it.
// `idCount` is the Count() of the keys the ids come from.
std::vector<MergedRow> JoinOrdersWithPayments(const OrderLines& lines, const LinkedPayments& payments,
                                              uint32_t idCount, size_t rowsToFollow);

// Price key to price; rows with a blank SKU are left out and the first row of a key wins.
PriceMap BuildPriceMap(const std::vector<ProductPriceRow>& rows);

// "sku|size" of every joined row whose exact price key the map lacks, distinct, in first-seen order.
// The rows are looked at in slices side by side.
std::vector<std::string> FindMissingPriceCombinations(const std::vector<MergedRow>& rows, const RowPrices& prices);

// The status of a row whose payment gave none: recovery reason, claims, the previous payment's
// status, the order's reason (each trimmed: a view into the row's own text), else "Unknown".
TextRef DeriveStatus(const MergedRow& row);

// Fills price, quantity, cost, status and profit of a joined row.
void CompleteLinkedRow(MergedRow& row, RowPrices& prices);
// CompleteLinkedRow of every row, in slices side by side; raises the failure of the first row
// that fails.
void CompleteLinkedRows(std::vector<MergedRow>& rows, const RowPrices& prices);

// The row of an RTO_LOCKED line: nothing settled, the product's cost lost.
MergedRow MakeRtoLockedRow(const CsvOrderRow& line, RowPrices& prices);

// The row of an affiliate fee: the settled fee is the whole profit (usually negative).
MergedRow MakeAffiliateFeeRow(const PaymentRow& fee);
