#pragma once
// Reduces the rows read by a compute-profit run to what the profit computation works on: one
// order line per sub-order of the date range, the RTO_LOCKED lines set apart, the payment rows
// linked to the order lines (with affiliate fees split off), and the orders that have no payment.
#include <vector>

#include "models/CsvOrderRow.h"
#include "models/MissingOrderData.h"
#include "models/PaymentRow.h"
#include "platform/DateTime.h"
#include "services/DataParsingService.h"

// The order lines of a date range, one per normalised sub-order, in first-occurrence order.
struct OrderLines {
    std::vector<CsvOrderRow> Lines;
    std::vector<CsvOrderRow> RtoLockedLines;
};

// The payment rows that belong to the order lines.
struct LinkedPayments {
    // Matched rows without affiliate fees, followed by what remains of split affiliate payments.
    std::vector<PaymentRow> LinkedRows;
    std::vector<PaymentRow> AffiliateFeeRows;
};

// Keeps the rows dated within [startDate, endDate] (date part only) and makes one line per
// sub-order: number and date of its earliest row, the other fields of its latest row. Takes the
// rows so that each line is moved out of its latest row.
OrderLines MakeOrderLines(std::vector<CsvOrderRow> orderRows, const DateTime& startDate,
                          const DateTime& endDate, const DataParsingService& parser);

// Selects the payment rows of the order lines and splits their affiliate fees off. Takes the rows
// so that the selected ones are moved, not copied.
LinkedPayments LinkPayments(const std::vector<CsvOrderRow>& orderLines, std::vector<PaymentRow> paymentRows,
                            const DataParsingService& parser);

// The order lines, except plain "Cancelled" ones, that no linked payment row belongs to.
std::vector<MissingOrderData> FindMissingOrders(const std::vector<CsvOrderRow>& orderLines,
                                                const std::vector<PaymentRow>& linkedRows,
                                                const DataParsingService& parser);
