#include "services/operations/OrderLines.h"

#include <algorithm>
#include <string>

#include "services/domain/OrderStatus.h"

namespace {

// The earliest and the latest row of one sub-order; ties go to the row read first.
struct SubOrderGroup {
    CsvOrderRow* Earliest;
    CsvOrderRow* Latest;
    uint32_t Id;
};

// True at each of the ids, false at every other id of `keys`.
std::vector<bool> Marked(const std::vector<uint32_t>& ids, const SubOrderKeys& keys) {
    std::vector<bool> marked(keys.Count(), false);
    for (uint32_t id : ids) marked[id] = true;
    return marked;
}

// Gives back the spare room of a list filled in place, when most of it is spare (a short date
// range out of a long year).
template <typename Row>
void KeepTight(std::vector<Row>& list) {
    if (list.size() < list.capacity() / 2) list.shrink_to_fit();
}

}  // namespace

OrderLines MakeOrderLines(std::vector<CsvOrderRow> orderRows, const DateTime& startDate,
                          const DateTime& endDate, SubOrderKeys& keys) {
    constexpr uint32_t NoGroup = UINT32_MAX;
    const DateTime first = startDate.Date();
    const DateTime last = endDate.Date();
    std::vector<uint32_t> inRange;
    for (size_t i = 0; i < orderRows.size(); ++i) {
        const OptionalDate& date = orderRows[i].OrderDate;
        if (!date) continue;
        const DateTime day = date->Date();
        if (day >= first && day <= last) inRange.push_back(static_cast<uint32_t>(i));
    }
    const std::vector<uint32_t> ids =
        keys.IdsOf(inRange.size(), [&](size_t i) { return orderRows[inRange[i]].SubOrderKey.View(); });
    std::vector<SubOrderGroup> groups;
    std::vector<uint32_t> groupOfId(keys.Count(), NoGroup);
    for (size_t i = 0; i < inRange.size(); ++i) {
        CsvOrderRow& row = orderRows[inRange[i]];
        const uint32_t id = ids[i];
        if (groupOfId[id] == NoGroup) {
            groupOfId[id] = static_cast<uint32_t>(groups.size());
            groups.push_back({&row, &row, id});
            continue;
        }
        SubOrderGroup& group = groups[groupOfId[id]];
        if (*row.OrderDate < *group.Earliest->OrderDate) group.Earliest = &row;
        if (*row.OrderDate > *group.Latest->OrderDate) group.Latest = &row;
    }

    // Counted first, so that each list is made at its final size.
    const auto isRtoLocked = [](const CsvOrderRow& row) { return OrderStatus::IsRtoLockedReason(row.ReasonForCreditEntry); };
    const size_t rtoLocked = static_cast<size_t>(
        std::count_if(groups.begin(), groups.end(), [&](const SubOrderGroup& group) { return isRtoLocked(*group.Latest); }));
    OrderLines result;
    result.LineIds.reserve(groups.size() - rtoLocked);
    result.RtoLockedLines.reserve(rtoLocked);
    // The lines are written over the rows, in place: the rows of the group at position g all lie
    // at or after row g (groups are in first-occurrence order), so no row still needed is overwritten.
    size_t lineCount = 0;
    for (const SubOrderGroup& group : groups) {
        CsvOrderRow line = *group.Latest;
        line.SubOrderNo = group.Earliest->SubOrderNo;
        line.SubOrderKey = group.Earliest->SubOrderKey;
        line.OrderDate = group.Earliest->OrderDate;
        if (isRtoLocked(line)) {
            result.RtoLockedLines.push_back(line);
        } else {
            orderRows[lineCount++] = line;
            result.LineIds.push_back(group.Id);
        }
    }
    orderRows.resize(lineCount);
    KeepTight(orderRows);
    result.Lines = std::move(orderRows);
    return result;
}

LinkedPayments LinkPayments(const OrderLines& lines, std::vector<PaymentRow> paymentRows,
                            const std::vector<uint32_t>& paymentIds, const SubOrderKeys& keys) {
    const std::vector<bool> isOrderLine = Marked(lines.LineIds, keys);

    LinkedPayments result;
    // At most one linked row per matched row (fewer where a whole row is an affiliate fee).
    const size_t matched = static_cast<size_t>(
        std::count_if(paymentIds.begin(), paymentIds.end(), [&](uint32_t id) { return isOrderLine[id]; }));
    result.LinkedIds.reserve(matched);
    std::vector<PaymentRow> remainderRows;
    std::vector<uint32_t> remainderIds;
    // The linked rows are moved forward over the rows, in place.
    size_t linked = 0;
    for (size_t i = 0; i < paymentRows.size(); ++i) {
        const PaymentRow& row = paymentRows[i];
        const uint32_t id = paymentIds[i];
        if (!isOrderLine[id]) continue;
        if (!OrderStatus::IsAffiliateFeeReason(row.RecoveryReason)) {
            paymentRows[linked++] = row;
            result.LinkedIds.push_back(id);
            continue;
        }
        if (!row.Recovery || !row.FinalSettlementAmount || *row.Recovery == *row.FinalSettlementAmount) {
            result.AffiliateFeeRows.push_back(row);
            continue;
        }
        // The statement settled the fee and the sale in one row: the fee becomes its own row and
        // the rest of the settlement stays with the order.
        PaymentRow fee = row;
        fee.Recovery.reset();
        PaymentRow remainder = fee;
        fee.LiveOrderStatus = OrderStatus::AffiliateFee;
        fee.FinalSettlementAmount = *row.Recovery;
        remainder.RecoveryReason = "";
        remainder.FinalSettlementAmount = *row.FinalSettlementAmount - *row.Recovery;
        result.AffiliateFeeRows.push_back(fee);
        remainderRows.push_back(remainder);
        remainderIds.push_back(id);
    }
    // Every remainder comes from a row not linked as it was, so the rows' room holds them.
    paymentRows.resize(linked);
    paymentRows.insert(paymentRows.end(), remainderRows.begin(), remainderRows.end());
    KeepTight(paymentRows);
    result.LinkedRows = std::move(paymentRows);
    result.LinkedIds.insert(result.LinkedIds.end(), remainderIds.begin(), remainderIds.end());
    return result;
}

std::vector<MissingOrderData> FindMissingOrders(const OrderLines& lines, const LinkedPayments& payments,
                                                const SubOrderKeys& keys) {
    const std::vector<bool> isPaid = Marked(payments.LinkedIds, keys);
    std::vector<MissingOrderData> missing;
    for (size_t i = 0; i < lines.Lines.size(); ++i) {
        const auto& reason = lines.Lines[i].ReasonForCreditEntry;
        if (OrderStatus::IsCancelledReason(reason)) continue;
        const uint32_t id = lines.LineIds[i];
        if (isPaid[id]) continue;
        missing.push_back({std::string(keys.Text(id)), reason.ToOptional()});
    }
    return missing;
}
