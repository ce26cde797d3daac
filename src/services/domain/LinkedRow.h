#pragma once
// How an order line joined with its payment rows becomes a report row: the rows are merged when
// joined, and made again the same way whenever a joined report row is read (ReportRows).
#include <span>

#include "models/CsvOrderRow.h"
#include "models/MergedRow.h"
#include "models/PaymentRow.h"

// A row holding what the orders export says of the line.
MergedRow FromOrderLine(const CsvOrderRow& line);

// The row of `line` joined with its payment rows (at least one; their order does not matter but
// among equal payment dates). Amounts and quantities are summed over the payments; dates, SKU and
// status come from the latest payment, the one linked first among the latest.
MergedRow MergeGroup(const CsvOrderRow& line, std::span<const PaymentRow* const> payments);

// The status of a row whose payment gave none: recovery reason, claims, the previous payment's
// status, the order's reason (each trimmed: a view into the row's own text), else "Unknown".
TextRef DeriveStatus(const MergedRow& row);

// Fills price, quantity, cost, status and profit of a joined row, whose unit price is `price`
// (absent: none found).
void CompleteLinkedRow(MergedRow& row, const OptionalAmount& price);
