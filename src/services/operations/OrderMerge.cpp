#include "services/operations/OrderMerge.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "platform/FreshList.h"
#include "platform/TaskPool.h"
#include "platform/Text.h"
#include "services/domain/CheckedSum.h"
#include "services/domain/OrderStatus.h"
#include "services/domain/PriceKey.h"

namespace {

// Payment dates ordered latest first; an absent date is earlier than any date.
bool IsLaterPayment(const PaymentRow* a, const PaymentRow* b) {
    if (!a->PaymentDate) return false;
    if (!b->PaymentDate) return true;
    return *a->PaymentDate > *b->PaymentDate;
}

// A row holding what the orders export says of the line.
MergedRow FromOrderLine(const CsvOrderRow& line) {
    MergedRow row;
    row.SubOrderNo = line.SubOrderNo;
    row.OrderDate = line.OrderDate;
    row.CSV_SKU = line.SKU;
    row.CSV_Size = line.Size;
    row.CSV_ReasonForCreditEntry = line.ReasonForCreditEntry;
    row.CSV_Quantity = line.Quantity;
    return row;
}

// `payments` is reordered, latest payment first.
MergedRow MergeGroup(const CsvOrderRow& line, std::vector<const PaymentRow*>& payments) {
    MergedRow row = FromOrderLine(line);

    Decimal claims, settlement, recovery;
    int quantity = 0;
    for (const PaymentRow* payment : payments) {
        if (payment->Claims) claims += *payment->Claims;
        if (payment->FinalSettlementAmount) settlement += *payment->FinalSettlementAmount;
        if (payment->Recovery) recovery += *payment->Recovery;
        if (auto q = payment->Quantity ? payment->Quantity : line.Quantity) quantity = CheckedSum(quantity, *q);
    }
    row.XLSX_Claims = claims;
    row.XLSX_Quantity = quantity;
    row.XLSX_FinalSettlementAmount = settlement;
    row.XLSX_Recovery = recovery;

    // Most sub-orders have one or two payments: an insertion sort orders them as stable_sort
    // does, without the buffer stable_sort allocates for every group.
    if (payments.size() <= 16) {
        for (size_t i = 1; i < payments.size(); ++i)
            for (size_t j = i; j > 0 && IsLaterPayment(payments[j], payments[j - 1]); --j)
                std::swap(payments[j], payments[j - 1]);
    } else {
        std::stable_sort(payments.begin(), payments.end(), IsLaterPayment);
    }
    const PaymentRow& latest = *payments.front();
    row.PaymentDate = latest.PaymentDate;
    row.XLSX_SupplierSKU = latest.SupplierSKU;
    row.XLSX_LiveOrderStatus = latest.LiveOrderStatus;
    row.XLSX_RecoveryReason = latest.RecoveryReason;
    row.SecondLastXLSX_LiveOrderStatus = payments.size() > 1 ? payments[1]->LiveOrderStatus : TextRef("");
    return row;
}

// Runs `work(begin, end, prices, result)` on slices of `count` rows side by side, one slice per
// thread, each with a copy of `prices` (whose memo then holds a run's few thousand pairs once per
// thread) and its own element of `results`, which gets one element per slice. `work` must not throw.
template <typename Result, typename Work>
void ForEachSliceWithPrices(size_t count, const RowPrices& prices, std::vector<Result>& results, const Work& work) {
    constexpr size_t SmallestSlice = 4096;
    TaskPool& pool = TaskPool::Shared();
    const size_t slices = std::max<size_t>(1, std::min(pool.Threads() + 1, count / SmallestSlice));
    results.assign(slices, Result());
    pool.ForEach(slices, [&](size_t slice) {
        RowPrices slicePrices = prices;
        work(count * slice / slices, count * (slice + 1) / slices, slicePrices, results[slice]);
    });
}

}  // namespace

std::vector<MergedRow> JoinOrdersWithPayments(const OrderLines& lines, const LinkedPayments& payments,
                                              uint32_t idCount, size_t rowsToFollow) {
    // The payments grouped by sub-order id, each group in link order: group i is
    // paymentsById[firstOfId[i], firstOfId[i + 1]).
    std::vector<uint32_t> firstOfId(size_t{idCount} + 1, 0);
    for (uint32_t id : payments.LinkedIds) ++firstOfId[id + 1];
    for (size_t id = 1; id < firstOfId.size(); ++id) firstOfId[id] += firstOfId[id - 1];
    std::vector<const PaymentRow*> paymentsById(payments.LinkedRows.size());
    {
        std::vector<uint32_t> next(firstOfId.begin(), firstOfId.end() - 1);
        for (size_t i = 0; i < payments.LinkedRows.size(); ++i)
            paymentsById[next[payments.LinkedIds[i]]++] = &payments.LinkedRows[i];
    }
    const auto paid = [&](uint32_t id) { return firstOfId[id + 1] > firstOfId[id]; };

    // The lines are merged in slices side by side, each slice's rows written straight into their
    // final places: a slice starts after the rows of the paid lines before it.
    TaskPool& pool = TaskPool::Shared();
    const std::vector<size_t> bounds = pool.Slices(lines.Lines.size());
    const size_t slices = bounds.size() - 1;
    std::vector<size_t> firstRowOfSlice(slices + 1, 0);
    pool.ForEach(slices, [&](size_t slice) {
        size_t paidLines = 0;
        for (size_t i = bounds[slice]; i < bounds[slice + 1]; ++i) paidLines += paid(lines.LineIds[i]) ? 1 : 0;
        firstRowOfSlice[slice + 1] = paidLines;
    });
    for (size_t slice = 0; slice < slices; ++slice) firstRowOfSlice[slice + 1] += firstRowOfSlice[slice];
    std::vector<MergedRow> rows;
    MakeFreshList(rows, firstRowOfSlice.back(), firstRowOfSlice.back() + rowsToFollow, pool);
    // A sum that overflows stops the join; the failure raised is the one of the first line that
    // overflows, as when the lines are merged one after another.
    std::vector<std::exception_ptr> failures(slices);
    pool.ForEach(slices, [&](size_t slice) {
        std::vector<const PaymentRow*> group;  // one buffer for every line's payments
        size_t row = firstRowOfSlice[slice];
        try {
            for (size_t i = bounds[slice]; i < bounds[slice + 1]; ++i) {
                const uint32_t id = lines.LineIds[i];
                if (!paid(id)) continue;
                group.assign(paymentsById.begin() + firstOfId[id], paymentsById.begin() + firstOfId[id + 1]);
                rows[row++] = MergeGroup(lines.Lines[i], group);
            }
        } catch (...) {
            failures[slice] = std::current_exception();
        }
    });
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    return rows;
}

PriceMap BuildPriceMap(const std::vector<ProductPriceRow>& rows) {
    PriceMap prices;
    for (const ProductPriceRow& row : rows) {
        if (Text::IsBlank(row.SKU)) continue;
        const std::string sku = row.SKU.value_or(""), size = row.Size.value_or("");
        prices.Add(PriceKey::Of(sku, size), row.Price);
    }
    return prices;
}

std::vector<std::string> FindMissingPriceCombinations(const std::vector<MergedRow>& rows, const RowPrices& prices) {
    // Each slice lists its own first-seen combinations; the slices' lists joined in order keep the
    // first sighting of each.
    std::vector<std::vector<std::string>> missingOfSlice;
    ForEachSliceWithPrices(rows.size(), prices, missingOfSlice, [&](size_t begin, size_t end, RowPrices& slicePrices,
                                                                   std::vector<std::string>& missing) {
        std::unordered_set<std::string> seen;
        for (size_t i = begin; i < end; ++i) {
            const MergedRow& row = rows[i];
            const std::string_view sku = RowSku(row).View();
            if (Text::IsBlank(sku)) continue;
            if (slicePrices.HasExactKey(sku, *row.CSV_Size)) continue;
            std::string combination = PriceKey::Join(sku, row.CSV_Size.View());
            if (seen.insert(combination).second) missing.push_back(std::move(combination));
        }
    });
    std::vector<std::string> missing;
    std::unordered_set<std::string> seen;
    for (std::vector<std::string>& slice : missingOfSlice)
        for (std::string& combination : slice)
            if (seen.insert(combination).second) missing.push_back(std::move(combination));
    return missing;
}

TextRef DeriveStatus(const MergedRow& row) {
    // A trimmed text is a view into the row's own text, which lives as long as the row's.
    const auto trimmed = [](TextRef text) { return TextRef::Of(Text::TrimmedView(*text)); };
    if (!Text::IsBlank(*row.XLSX_RecoveryReason)) return trimmed(row.XLSX_RecoveryReason);
    if (row.XLSX_Claims && *row.XLSX_Claims > Decimal(0)) return OrderStatus::ProductClaims;
    if (!Text::IsBlank(*row.SecondLastXLSX_LiveOrderStatus)) return trimmed(row.SecondLastXLSX_LiveOrderStatus);
    if (!Text::IsBlank(*row.CSV_ReasonForCreditEntry)) return trimmed(row.CSV_ReasonForCreditEntry);
    return OrderStatus::Unknown;
}

void CompleteLinkedRow(MergedRow& row, RowPrices& prices) {
    const std::string_view sku = RowSku(row).View();
    std::optional<Decimal> price = prices.Find(sku, *row.CSV_Size);
    if (!price && !Text::IsBlank(*row.XLSX_SupplierSKU)) price = prices.Find(*row.XLSX_SupplierSKU, *row.CSV_Size);
    if (!price && !Text::IsBlank(sku)) price = prices.Find(sku, std::string_view());
    row.ProductPrice = price;

    row.QuantityUsed = row.CSV_Quantity ? *row.CSV_Quantity : row.XLSX_Quantity.value_or(0);
    row.ProductCost = row.ProductPrice.value_or(Decimal()) * Decimal(row.QuantityUsed);
    row.FinalSettlementAmount = row.XLSX_FinalSettlementAmount.value_or(Decimal());

    if (Text::IsBlank(*row.XLSX_LiveOrderStatus)) row.XLSX_LiveOrderStatus = DeriveStatus(row);
    if (OrderStatus::IsZeroCost(*row.XLSX_LiveOrderStatus, row.CSV_ReasonForCreditEntry)) {
        row.ProductPrice = Decimal();
        row.ProductCost = Decimal();
    }
    row.Profit = row.FinalSettlementAmount - row.ProductCost;
}

void CompleteLinkedRows(std::vector<MergedRow>& rows, const RowPrices& prices) {
    // The failure raised is the one of the first row that fails, as when the rows are completed
    // one after another: each slice stops at its first.
    std::vector<std::exception_ptr> failures;
    ForEachSliceWithPrices(rows.size(), prices, failures,
                           [&](size_t begin, size_t end, RowPrices& slicePrices, std::exception_ptr& failure) {
                               try {
                                   for (size_t i = begin; i < end; ++i) CompleteLinkedRow(rows[i], slicePrices);
                               } catch (...) {
                                   failure = std::current_exception();
                               }
                           });
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

MergedRow MakeRtoLockedRow(const CsvOrderRow& line, RowPrices& prices) {
    MergedRow row = FromOrderLine(line);
    row.XLSX_SupplierSKU = line.SKU;
    row.XLSX_LiveOrderStatus = OrderStatus::RtoLocked;
    row.XLSX_RecoveryReason = "";
    row.XLSX_Claims = Decimal();
    row.XLSX_Quantity = line.Quantity;
    row.XLSX_FinalSettlementAmount = Decimal();
    row.XLSX_Recovery = Decimal();
    row.ProductPrice = Decimal();
    row.QuantityUsed = line.Quantity.value_or(0);
    if (!Text::IsBlank(*line.SKU)) {
        // A missing price never stops the run here: it just costs nothing.
        std::optional<Decimal> price = prices.Find(*line.SKU, *line.Size);
        if (!price) price = prices.Find(*line.SKU, std::string_view());
        row.ProductPrice = price.value_or(Decimal());
        row.ProductCost = *row.ProductPrice * Decimal(row.QuantityUsed);
        row.Profit = Decimal() - row.ProductCost;
    }
    return row;
}

MergedRow MakeAffiliateFeeRow(const PaymentRow& fee) {
    MergedRow row;
    row.SubOrderNo = fee.SubOrderNo;
    row.OrderDate = fee.OrderDate;
    row.PaymentDate = fee.PaymentDate;
    row.CSV_SKU = "";
    row.CSV_Size = "";
    row.CSV_ReasonForCreditEntry = "Other";
    row.CSV_Quantity = 0;
    row.XLSX_SupplierSKU = fee.SupplierSKU;
    row.XLSX_LiveOrderStatus = OrderStatus::AffiliateFee;
    row.XLSX_RecoveryReason = fee.RecoveryReason;
    row.XLSX_Claims = fee.Claims;
    row.XLSX_Quantity = fee.Quantity;
    row.XLSX_FinalSettlementAmount = fee.FinalSettlementAmount;
    row.XLSX_Recovery = fee.Recovery;
    row.ProductPrice = Decimal();
    row.FinalSettlementAmount = fee.FinalSettlementAmount.value_or(Decimal());
    row.QuantityUsed = fee.Quantity.value_or(0);
    row.Profit = row.FinalSettlementAmount;
    return row;
}
