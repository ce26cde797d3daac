#pragma once
// Joins order lines with their payment rows into report rows, and gives every row its unit price,
// product cost, status and profit. All amount arithmetic is exact.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/CsvOrderRow.h"
#include "models/MergedRow.h"
#include "models/PaymentRow.h"
#include "models/ProductPriceRow.h"
#include "services/domain/DataParsingService.h"
#include "services/operations/OrderLines.h"
#include "services/domain/ReportRows.h"
#include "services/domain/LinkedRow.h"
#include "services/domain/PriceMap.h"
#include "services/operations/RowPrices.h"

// One row per order line that has linked payment rows, in order-line order. Amounts and
// quantities are summed over the payments; dates, SKU and status come from the latest payment.
// The rows keep the order lines and linked payment rows they are made from (see ReportRows): the
// join takes them out of `lines` and `payments`, leaving the RTO_LOCKED lines and affiliate fees.
// Every row is merged once here, so that a sum that overflows stops the join; the failure raised
// is the one of the first line that overflows. `idCount` is the Count() of the keys the ids come
// from.
ReportRows JoinOrdersWithPayments(OrderLines& lines, LinkedPayments& payments, uint32_t idCount);

// Price key to price; rows with a blank SKU are left out and the first row of a key wins.
PriceMap BuildPriceMap(const std::vector<ProductPriceRow>& rows);

// "sku|size" of every joined row whose exact price key the map lacks, distinct, in first-seen order.
// The rows are looked at in slices side by side.
std::vector<std::string> FindMissingPriceCombinations(const ReportRows& rows, const RowPrices& prices);

// The unit price of a joined row: its SKU's with its size, else the supplier SKU's with its size,
// else its SKU's without size; absent when none is in the list.
std::optional<Decimal> FindLinkedRowPrice(const MergedRow& row, RowPrices& prices);
// CompleteLinkedRow with the price found by FindLinkedRowPrice.
void CompleteLinkedRow(MergedRow& row, RowPrices& prices);
// CompleteLinkedRow of every row, in slices side by side; raises the failure of the first row
// that fails. The joined rows keep their prices; from then on they are read completed.
void CompleteLinkedRows(ReportRows& rows, const RowPrices& prices);

// The row of an RTO_LOCKED line: nothing settled, the product's cost lost.
MergedRow MakeRtoLockedRow(const CsvOrderRow& line, RowPrices& prices);

// The row of an affiliate fee: the settled fee is the whole profit (usually negative).
MergedRow MakeAffiliateFeeRow(const PaymentRow& fee);
