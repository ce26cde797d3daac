#include "services/operations/OrderLines.h"

#include <atomic>
#include <functional>
#include <string>

#include "platform/FreshList.h"
#include "platform/ParallelFilter.h"

#include "services/domain/OrderStatus.h"

namespace {

constexpr uint32_t NoRow = UINT32_MAX;

// 1 at each of the ids, 0 at every other id of `keys`; the ids may repeat.
std::vector<uint8_t> Marked(const std::vector<uint32_t>& ids, const SubOrderKeys& keys, TaskPool& pool) {
    std::vector<uint8_t> marked;
    MakeFreshList(marked, keys.Count(), keys.Count(), pool);
    const std::vector<size_t> bounds = pool.Slices(ids.size());
    pool.ForEach(bounds.size() - 1, [&](size_t slice) {
        for (size_t i = bounds[slice]; i < bounds[slice + 1]; ++i)
            std::atomic_ref<uint8_t>(marked[ids[i]]).store(1, std::memory_order_relaxed);
    });
    return marked;
}

// Lowers `held` to `row` while before(row, held) holds; safe on several threads at once.
template <typename Before>
void LowerTo(uint32_t& held, uint32_t row, const Before& before) {
    std::atomic_ref<uint32_t> slot(held);
    uint32_t seen = slot.load(std::memory_order_relaxed);
    while (before(row, seen) && !slot.compare_exchange_weak(seen, row, std::memory_order_relaxed)) {
    }
}

// Gives back the spare room of a list filled in place, when most of it is spare (a short date
// range out of a long year).
template <typename Row>
void KeepTight(std::vector<Row>& list) {
    if (list.size() < list.capacity() / 2) list.shrink_to_fit();
}

}  // namespace

OrderLines MakeOrderLines(std::vector<CsvOrderRow> orderRows, const DateTime& startDate, const DateTime& endDate,
                          SubOrderKeys& keys, TaskPool& pool) {
    const DateTime first = startDate.Date();
    const DateTime last = endDate.Date();
    KeepInOrder(orderRows, [&](size_t i) {
        const OptionalDate& date = orderRows[i].OrderDate;
        return date && date->Date() >= first && date->Date() <= last;
    }, pool);
    std::vector<uint32_t> ids = keys.IdsOf(orderRows, pool);
    const size_t count = orderRows.size();
    const std::vector<size_t> bounds = pool.Slices(count);
    const auto forEachRow = [&](const auto& work) {
        pool.ForEach(bounds.size() - 1, [&](size_t slice) {
            for (size_t i = bounds[slice]; i < bounds[slice + 1]; ++i) work(static_cast<uint32_t>(i));
        });
    };
    const auto dateOf = [&](uint32_t row) { return *orderRows[row].OrderDate; };

    // Each sub-order's line is made in the place of its first row, the others' rows are dropped.
    std::vector<uint32_t> firstRowOfId;
    MakeFreshList(firstRowOfId, keys.Count(), keys.Count(), pool, NoRow);
    forEachRow([&](uint32_t row) { LowerTo(firstRowOfId[ids[row]], row, std::less<uint32_t>()); });
    // The earliest and the latest row of a sub-order, at its first row (none: the first row
    // itself); ties go to the row read first.
    std::vector<uint32_t> earliest, latest;
    MakeFreshList(earliest, count, count, pool, NoRow);
    MakeFreshList(latest, count, count, pool, NoRow);
    forEachRow([&](uint32_t row) {
        const uint32_t firstRow = firstRowOfId[ids[row]];
        if (firstRow == row) return;
        const auto earlier = [&](uint32_t a, uint32_t b) {
            const uint32_t other = b == NoRow ? firstRow : b;
            return dateOf(a) < dateOf(other) || (dateOf(a) == dateOf(other) && a < other);
        };
        const auto later = [&](uint32_t a, uint32_t b) {
            const uint32_t other = b == NoRow ? firstRow : b;
            return dateOf(a) > dateOf(other) || (dateOf(a) == dateOf(other) && a < other);
        };
        LowerTo(earliest[firstRow], row, earlier);
        LowerTo(latest[firstRow], row, later);
    });
    // Each sub-order's rows are read and written by its own first row only.
    enum Kind : uint8_t { Dropped, Line, RtoLocked };
    std::vector<uint8_t> kinds;
    MakeFreshList(kinds, count, count, pool);
    forEachRow([&](uint32_t row) {
        if (firstRowOfId[ids[row]] != row) return;
        if (earliest[row] != NoRow || latest[row] != NoRow) {
            const CsvOrderRow& first = orderRows[earliest[row] == NoRow ? row : earliest[row]];
            CsvOrderRow line = orderRows[latest[row] == NoRow ? row : latest[row]];
            line.SubOrderNo = first.SubOrderNo;
            line.SubOrderKey = first.SubOrderKey;
            line.OrderDate = first.OrderDate;
            orderRows[row] = line;
        }
        kinds[row] = OrderStatus::IsRtoLockedReason(orderRows[row].ReasonForCreditEntry) ? RtoLocked : Line;
    });
    std::vector<uint32_t>().swap(firstRowOfId);
    std::vector<uint32_t>().swap(earliest);
    std::vector<uint32_t>().swap(latest);

    OrderLines result;
    PickInOrder(
        count, [&](size_t row) { return kinds[row] == RtoLocked; },
        [&](size_t rtoLocked) { MakeFreshList(result.RtoLockedLines, rtoLocked, rtoLocked, pool); },
        [&](size_t row, size_t rank) { result.RtoLockedLines[rank] = orderRows[row]; }, pool);
    const auto isLine = [&](size_t row) { return kinds[row] == Line; };
    KeepInOrder(orderRows, isLine, pool);
    KeepInOrder(ids, isLine, pool);
    KeepTight(orderRows);
    result.Lines = std::move(orderRows);
    result.LineIds = std::move(ids);
    return result;
}

LinkedPayments LinkPayments(const OrderLines& lines, std::vector<PaymentRow> paymentRows,
                            const std::vector<uint32_t>& paymentIds, const SubOrderKeys& keys, TaskPool& pool) {
    const std::vector<uint8_t> isOrderLine = Marked(lines.LineIds, keys, pool);
    enum Kind : uint8_t { Other, Linked, AffiliateFee };
    std::vector<uint8_t> kinds;
    MakeFreshList(kinds, paymentRows.size(), paymentRows.size(), pool);
    const std::vector<size_t> bounds = pool.Slices(paymentRows.size());
    pool.ForEach(bounds.size() - 1, [&](size_t slice) {
        for (size_t i = bounds[slice]; i < bounds[slice + 1]; ++i) {
            if (!isOrderLine[paymentIds[i]]) continue;
            kinds[i] = OrderStatus::IsAffiliateFeeReason(paymentRows[i].RecoveryReason) ? AffiliateFee : Linked;
        }
    });

    LinkedPayments result;
    // Each row with an affiliate fee gives a fee row, and, when the statement settled the fee and
    // the sale in one row, the rest of the settlement stays with the order as a remainder row.
    const auto isAffiliateFee = [&](size_t i) { return kinds[i] == AffiliateFee; };
    const auto isSettledWithSale = [&](size_t i) {
        const PaymentRow& row = paymentRows[i];
        return isAffiliateFee(i) && row.Recovery && row.FinalSettlementAmount &&
               *row.Recovery != *row.FinalSettlementAmount;
    };
    PickInOrder(
        paymentRows.size(), isAffiliateFee, [&](size_t fees) { MakeFreshList(result.AffiliateFeeRows, fees, fees, pool); },
        [&](size_t i, size_t rank) {
            PaymentRow& fee = result.AffiliateFeeRows[rank] = paymentRows[i];
            if (!isSettledWithSale(i)) return;
            fee.Recovery.reset();
            fee.LiveOrderStatus = OrderStatus::AffiliateFee;
            fee.FinalSettlementAmount = *paymentRows[i].Recovery;
        },
        pool);
    std::vector<PaymentRow> remainderRows;
    std::vector<uint32_t> remainderIds;
    PickInOrder(
        paymentRows.size(), isSettledWithSale,
        [&](size_t remainders) {
            MakeFreshList(remainderRows, remainders, remainders, pool);
            MakeFreshList(remainderIds, remainders, remainders, pool);
        },
        [&](size_t i, size_t rank) {
            const PaymentRow& row = paymentRows[i];
            PaymentRow& remainder = remainderRows[rank] = row;
            remainder.Recovery.reset();
            remainder.RecoveryReason = "";
            remainder.FinalSettlementAmount = *row.FinalSettlementAmount - *row.Recovery;
            remainderIds[rank] = paymentIds[i];
        },
        pool);
    // Matched rows without affiliate fees, then the remainders.
    const auto isLinked = [&](size_t i) { return kinds[i] == Linked; };
    PickInOrder(
        paymentRows.size(), isLinked,
        [&](size_t linked) { MakeFreshList(result.LinkedIds, linked, linked + remainderIds.size(), pool); },
        [&](size_t i, size_t rank) { result.LinkedIds[rank] = paymentIds[i]; }, pool);
    result.LinkedIds.insert(result.LinkedIds.end(), remainderIds.begin(), remainderIds.end());
    // Every remainder comes from a row not linked as it was, so the rows' room holds them.
    KeepInOrder(paymentRows, isLinked, pool);
    paymentRows.insert(paymentRows.end(), remainderRows.begin(), remainderRows.end());
    KeepTight(paymentRows);
    result.LinkedRows = std::move(paymentRows);
    return result;
}

std::vector<MissingOrderData> FindMissingOrders(const OrderLines& lines, const LinkedPayments& payments,
                                                const SubOrderKeys& keys, TaskPool& pool) {
    const std::vector<uint8_t> isPaid = Marked(payments.LinkedIds, keys, pool);
    std::vector<MissingOrderData> missing;
    PickInOrder(
        lines.Lines.size(),
        [&](size_t i) {
            return !isPaid[lines.LineIds[i]] && !OrderStatus::IsCancelledReason(lines.Lines[i].ReasonForCreditEntry);
        },
        [&](size_t count) { MakeFreshList(missing, count, count, pool); },
        [&](size_t i, size_t rank) {
            missing[rank] = {std::string(keys.Text(lines.LineIds[i])), lines.Lines[i].ReasonForCreditEntry.ToOptional()};
        },
        pool);
    return missing;
}
