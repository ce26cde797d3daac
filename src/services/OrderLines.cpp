/*
 * Turns the order export rows into one line per sub-order within a date range, links the payment
 * rows to those lines, and lists the lines that no payment row covers. Sub-orders are matched
 * throughout by parser.NormalizeKey. Each function builds its own key sets, and none keeps state
 * between calls.
 */
#include "services/OrderLines.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/Text.h"

namespace {

bool TrimmedEquals(const std::optional<std::string>& text, std::string_view word) {
    // Absent text never matches; present text is trimmed, then compared case-blind.
    return text && Text::EqualsAsciiCaseBlind(Text::Trim(*text), word);
}

// The earliest and the latest row of one sub-order; ties go to the row read first.
struct SubOrderGroup {
    // Pointers into the orderRows parameter, which is not resized while the groups exist, so they
    // stay valid.
    CsvOrderRow* Earliest;
    CsvOrderRow* Latest;
};

}  // namespace

OrderLines MakeOrderLines(std::vector<CsvOrderRow> orderRows, const DateTime& startDate,
                          const DateTime& endDate, const DataParsingService& parser) {
    const DateTime first = startDate.Date();
    const DateTime last = endDate.Date();
    std::vector<SubOrderGroup> groups;
    std::unordered_map<std::string, size_t> groupOfKey;
    groupOfKey.reserve(orderRows.size());
    for (CsvOrderRow& row : orderRows) {
        // Rows without an order date are dropped, since the range test needs one.
        if (!row.OrderDate) continue;
        const DateTime day = row.OrderDate->Date();
        // Both bounds are inclusive on the date part, so with endDate 31 March 23:00 a row dated
        // 31 March 23:30 is still kept.
        if (day < first || day > last) continue;
        // emplace leaves an existing key's group index unchanged, so groups stay in
        // first-occurrence order.
        auto [it, added] = groupOfKey.emplace(parser.NormalizeKey(row.SubOrderNo), groups.size());
        if (added) {
            groups.push_back({&row, &row});
            continue;
        }
        SubOrderGroup& group = groups[it->second];
        // The strict comparisons keep the earlier-read row on equal dates; rows of one sub-order
        // dated 3, 1 and 5 January make the second row Earliest and the third Latest.
        if (*row.OrderDate < *group.Earliest->OrderDate) group.Earliest = &row;
        if (*row.OrderDate > *group.Latest->OrderDate) group.Latest = &row;
    }

    OrderLines result;
    for (const SubOrderGroup& group : groups) {
        // The earliest row may be the latest one: its fields are taken before that row is moved.
        std::optional<std::string> subOrderNo = group.Earliest->SubOrderNo;
        const std::optional<DateTime> orderDate = group.Earliest->OrderDate;
        // The latest row's fields are moved out, and the earliest row's number and date then
        // replace its own.
        CsvOrderRow line = std::move(*group.Latest);
        line.SubOrderNo = std::move(subOrderNo);
        line.OrderDate = orderDate;
        // Such lines go only to RtoLockedLines, never to Lines.
        if (TrimmedEquals(line.ReasonForCreditEntry, "RTO_LOCKED"))
            result.RtoLockedLines.push_back(std::move(line));
        else
            result.Lines.push_back(std::move(line));
    }
    return result;
}

LinkedPayments LinkPayments(const std::vector<CsvOrderRow>& orderLines, std::vector<PaymentRow> paymentRows,
                            const DataParsingService& parser) {
    std::unordered_set<std::string> orderKeys;
    orderKeys.reserve(orderLines.size());
    for (const CsvOrderRow& line : orderLines) orderKeys.insert(parser.NormalizeKey(line.SubOrderNo));

    LinkedPayments result;
    std::vector<PaymentRow> remainderRows;
    for (PaymentRow& row : paymentRows) {
        // Payment rows that belong to no order line are dropped.
        if (!orderKeys.contains(parser.NormalizeKey(row.SubOrderNo))) continue;
        if (!TrimmedEquals(row.RecoveryReason, "Affiliate Fee")) {
            result.LinkedRows.push_back(std::move(row));
            continue;
        }
        // When either amount is missing, or the recovery equals the settlement, the whole row
        // counts as the fee.
        if (!row.Recovery || !row.FinalSettlementAmount || *row.Recovery == *row.FinalSettlementAmount) {
            result.AffiliateFeeRows.push_back(std::move(row));
            continue;
        }
        // The statement settled the fee and the sale in one row: the fee becomes its own row and
        // the rest of the settlement stays with the order.
        PaymentRow fee = row;
        // Recovery is cleared before the copy below, so neither split row keeps it.
        fee.Recovery.reset();
        // Copied before the fee's status and settlement change, so the remainder keeps the
        // original status.
        PaymentRow remainder = fee;
        fee.LiveOrderStatus = "Affiliate Fee";
        fee.FinalSettlementAmount = *row.Recovery;
        remainder.RecoveryReason = "";
        // A settlement of 500 with a recovery of 50 gives a fee row of 50 and a remainder of 450,
        // which add back up to the original settlement.
        remainder.FinalSettlementAmount = *row.FinalSettlementAmount - *row.Recovery;
        result.AffiliateFeeRows.push_back(std::move(fee));
        remainderRows.push_back(std::move(remainder));
    }
    // Remainders come after every directly linked row, in payment order.
    for (PaymentRow& row : remainderRows) result.LinkedRows.push_back(std::move(row));
    return result;
}

std::vector<MissingOrderData> FindMissingOrders(const std::vector<CsvOrderRow>& orderLines,
                                                const std::vector<PaymentRow>& linkedRows,
                                                const DataParsingService& parser) {
    std::unordered_set<std::string> paidKeys;
    paidKeys.reserve(linkedRows.size());
    // Only the rows passed as linkedRows count as payments.
    for (const PaymentRow& row : linkedRows) paidKeys.insert(parser.NormalizeKey(row.SubOrderNo));

    std::vector<MissingOrderData> missing;
    for (const CsvOrderRow& line : orderLines) {
        // Deliberately untrimmed: only an exact "Cancelled" marks an order that will never be paid.
        const auto& reason = line.ReasonForCreditEntry;
        if (reason && Text::EqualsAsciiCaseBlind(*reason, "Cancelled")) continue;
        // Each missing entry holds the normalised number and the untrimmed reason.
        std::string orderId = parser.NormalizeKey(line.SubOrderNo);
        if (paidKeys.contains(orderId)) continue;
        missing.push_back({std::move(orderId), reason});
    }
    return missing;
}
