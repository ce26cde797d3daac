#include "services/operations/OrderMerge.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/FreshList.h"
#include "platform/TaskPool.h"
#include "platform/Text.h"
#include "services/domain/OrderStatus.h"
#include "services/domain/PriceKey.h"

namespace {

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

ReportRows JoinOrdersWithPayments(OrderLines& lines, LinkedPayments& payments, uint32_t idCount) {
    auto sources = std::make_shared<ReportRows::Sources>();
    sources->Lines = std::move(lines.Lines);
    sources->LineIds = std::move(lines.LineIds);
    sources->Payments = std::move(payments.LinkedRows);
    const std::vector<uint32_t> paymentIds = std::move(payments.LinkedIds);
    lines.Lines.clear();
    lines.LineIds.clear();
    payments.LinkedRows.clear();
    payments.LinkedIds.clear();

    std::vector<uint32_t>& firstOfId = sources->FirstOfId;
    firstOfId.assign(size_t{idCount} + 1, 0);
    for (uint32_t id : paymentIds) ++firstOfId[id + 1];
    for (size_t id = 1; id < firstOfId.size(); ++id) firstOfId[id] += firstOfId[id - 1];
    sources->PaymentsById.resize(sources->Payments.size());
    {
        std::vector<uint32_t> next(firstOfId.begin(), firstOfId.end() - 1);
        for (size_t i = 0; i < sources->Payments.size(); ++i)
            sources->PaymentsById[next[paymentIds[i]]++] = &sources->Payments[i];
    }
    const auto paid = [&](uint32_t id) { return firstOfId[id + 1] > firstOfId[id]; };

    // The lines are merged in slices side by side, each slice's lines written straight into their
    // final places: a slice starts after the paid lines before it.
    TaskPool& pool = TaskPool::Shared();
    const std::vector<CsvOrderRow>& orderLines = sources->Lines;
    const std::vector<uint32_t>& lineIds = sources->LineIds;
    const std::vector<size_t> bounds = pool.Slices(orderLines.size());
    const size_t slices = bounds.size() - 1;
    std::vector<size_t> firstRowOfSlice(slices + 1, 0);
    pool.ForEach(slices, [&](size_t slice) {
        size_t paidLines = 0;
        for (size_t i = bounds[slice]; i < bounds[slice + 1]; ++i) paidLines += paid(lineIds[i]) ? 1 : 0;
        firstRowOfSlice[slice + 1] = paidLines;
    });
    for (size_t slice = 0; slice < slices; ++slice) firstRowOfSlice[slice + 1] += firstRowOfSlice[slice];
    std::vector<uint32_t> joinedLines;
    MakeFreshList(joinedLines, firstRowOfSlice.back(), firstRowOfSlice.back(), pool);
    // A sum that overflows stops the join; the failure raised is the one of the first line that
    // overflows, as when the lines are merged one after another.
    std::vector<std::exception_ptr> failures(slices);
    pool.ForEach(slices, [&](size_t slice) {
        size_t row = firstRowOfSlice[slice];
        try {
            for (size_t i = bounds[slice]; i < bounds[slice + 1]; ++i) {
                const uint32_t id = lineIds[i];
                if (!paid(id)) continue;
                MergeGroup(orderLines[i], sources->PaymentsOf(id));
                joinedLines[row++] = static_cast<uint32_t>(i);
            }
        } catch (...) {
            failures[slice] = std::current_exception();
        }
    });
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    return ReportRows(std::move(sources), joinedLines);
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

std::vector<std::string> FindMissingPriceCombinations(const ReportRows& rows, const RowPrices& prices) {
    // Each slice lists its own first-seen combinations; the slices' lists joined in order keep the
    // first sighting of each.
    std::vector<std::vector<std::string>> missingOfSlice;
    ForEachSliceWithPrices(rows.size(), prices, missingOfSlice, [&](size_t begin, size_t end, RowPrices& slicePrices,
                                                                   std::vector<std::string>& missing) {
        std::unordered_set<std::string> seen;
        for (size_t i = begin; i < end; ++i) {
            const MergedRow row = rows[i];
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

std::optional<Decimal> FindLinkedRowPrice(const MergedRow& row, RowPrices& prices) {
    const std::string_view sku = RowSku(row).View();
    std::optional<Decimal> price = prices.Find(sku, *row.CSV_Size);
    if (!price && !Text::IsBlank(*row.XLSX_SupplierSKU)) price = prices.Find(*row.XLSX_SupplierSKU, *row.CSV_Size);
    if (!price && !Text::IsBlank(sku)) price = prices.Find(sku, std::string_view());
    return price;
}

void CompleteLinkedRow(MergedRow& row, RowPrices& prices) { CompleteLinkedRow(row, FindLinkedRowPrice(row, prices)); }

void CompleteLinkedRows(ReportRows& rows, const RowPrices& prices) {
    // The failure raised is the one of the first row that fails, as when the rows are completed
    // one after another: each slice stops at its first. A joined row keeps only the number of its
    // price among the distinct prices of its slice, which are then listed slice after slice.
    struct Slice {
        size_t Begin = 0, End = 0;
        std::exception_ptr Failure;
        std::vector<OptionalAmount> Prices;
    };
    const size_t joined = rows.joined_.size();
    std::vector<Slice> slices;
    ForEachSliceWithPrices(rows.size(), prices, slices, [&](size_t begin, size_t end, RowPrices& slicePrices, Slice& slice) {
        slice.Begin = begin;
        slice.End = end;
        // Prices told apart by value and scale, as a row shows them.
        const auto hash = [](const OptionalAmount& price) {
            return price ? std::hash<double>()(price->ToDouble()) ^ static_cast<size_t>(price->Scale()) : 0;
        };
        const auto same = [](const OptionalAmount& a, const OptionalAmount& b) {
            return a.has_value() == b.has_value() && (!a || (*a == *b && a->Scale() == b->Scale()));
        };
        std::unordered_map<OptionalAmount, uint32_t, decltype(hash), decltype(same)> numberOf(16, hash, same);
        try {
            for (size_t i = begin; i < end; ++i) {
                if (i >= joined) {
                    CompleteLinkedRow(rows.whole_[i - joined], slicePrices);
                    continue;
                }
                MergedRow row = rows[i];
                const OptionalAmount price = FindLinkedRowPrice(row, slicePrices);
                const auto [found, added] = numberOf.try_emplace(price, static_cast<uint32_t>(slice.Prices.size()));
                if (added) slice.Prices.push_back(price);
                rows.joined_[i].Price = found->second;
                CompleteLinkedRow(row, price);
            }
        } catch (...) {
            slice.Failure = std::current_exception();
        }
    });
    for (const Slice& slice : slices)
        if (slice.Failure) std::rethrow_exception(slice.Failure);
    rows.prices_.clear();
    for (const Slice& slice : slices) {
        const auto first = static_cast<uint32_t>(rows.prices_.size());
        rows.prices_.insert(rows.prices_.end(), slice.Prices.begin(), slice.Prices.end());
        for (size_t i = slice.Begin; i < std::min(slice.End, joined); ++i) rows.joined_[i].Price += first;
    }
    rows.priced_ = true;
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
