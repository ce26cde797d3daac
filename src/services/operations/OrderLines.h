#pragma once
// Reduces the rows read by a compute-profit run to what the profit computation works on: one
// order line per sub-order of the date range, the RTO_LOCKED lines set apart, the payment rows
// linked to the order lines (with affiliate fees split off), and the orders that have no payment.
#include <vector>

#include "models/CsvOrderRow.h"
#include "models/MissingOrderData.h"
#include "models/PaymentRow.h"
#include "platform/DateTime.h"
#include "platform/TaskPool.h"
#include "services/domain/SubOrderKeys.h"

// The order lines of a date range, one per normalised sub-order, in first-occurrence order.
struct OrderLines {
    std::vector<CsvOrderRow> Lines;
    // The sub-order id of each of Lines, side by side.
    std::vector<uint32_t> LineIds;
    std::vector<CsvOrderRow> RtoLockedLines;
};

// The payment rows that belong to the order lines.
struct LinkedPayments {
    // Matched rows without affiliate fees, followed by what remains of split affiliate payments.
    std::vector<PaymentRow> LinkedRows;
    // The sub-order id of each of LinkedRows, side by side.
    std::vector<uint32_t> LinkedIds;
    std::vector<PaymentRow> AffiliateFeeRows;
};

// Keeps the rows dated within [startDate, endDate] (date part only) and makes one line per
// sub-order: number and date of its earliest row, the other fields of its latest row. Takes the
// rows so that they are freed as soon as the lines are made. The sub-orders get their ids from
// `keys`, which must not outlive the rows' texts. The rows are worked on in slices side by side
// on `pool`, as are the rows of the two steps below.
OrderLines MakeOrderLines(std::vector<CsvOrderRow> orderRows, const DateTime& startDate,
                          const DateTime& endDate, SubOrderKeys& keys, TaskPool& pool = TaskPool::Shared());

// Selects the payment rows of the order lines and splits their affiliate fees off; `paymentIds`
// holds the sub-order id of each payment row, from the same `keys`. Takes the rows so that they
// are freed as soon as the selected ones are copied out.
LinkedPayments LinkPayments(const OrderLines& lines, std::vector<PaymentRow> paymentRows,
                            const std::vector<uint32_t>& paymentIds, const SubOrderKeys& keys,
                            TaskPool& pool = TaskPool::Shared());

// The order lines, except plain "Cancelled" ones, that no linked payment row belongs to.
std::vector<MissingOrderData> FindMissingOrders(const OrderLines& lines, const LinkedPayments& payments,
                                                const SubOrderKeys& keys, TaskPool& pool = TaskPool::Shared());
