/*
 * Builds report rows from an order line and its payments: FromOrderLine copies the line,
 * MergeGroup adds the payment sums and the latest payment's fields, and CompleteLinkedRow then
 * prices the row, falling back to DeriveStatus when no status came.
 */
#include "services/domain/LinkedRow.h"

#include "platform/Text.h"
#include "services/domain/CheckedSum.h"
#include "services/domain/OrderStatus.h"

namespace {

// Payment dates ordered latest first; an absent date is earlier than any date.
bool IsLaterPayment(const PaymentRow* a, const PaymentRow* b) {
    // a is later only when it has a date; two absent dates tie, so neither is later than the
    // other.
    if (!a->PaymentDate) return false;
    if (!b->PaymentDate) return true;
    return *a->PaymentDate > *b->PaymentDate;
}

}  // namespace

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

MergedRow MergeGroup(const CsvOrderRow& line, std::span<const PaymentRow* const> payments) {
    MergedRow row = FromOrderLine(line);

    Decimal claims, settlement, recovery;
    int quantity = 0;
    // The latest payment and the one before it, as a stable sort latest first would order them:
    // among equal dates the one linked first comes first.
    const PaymentRow* latest = nullptr;
    const PaymentRow* secondLast = nullptr;
    // One pass keeps the two latest: only a strictly later payment replaces one, so ties stay with
    // the one linked first; dates 5, 7, 7 leave latest on the first 7 and secondLast on the second
    // 7.
    for (const PaymentRow* payment : payments) {
        if (payment->Claims) claims += *payment->Claims;
        if (payment->FinalSettlementAmount) settlement += *payment->FinalSettlementAmount;
        if (payment->Recovery) recovery += *payment->Recovery;
        // A payment without a quantity counts the line's quantity instead; when neither has one,
        // nothing is added; CheckedSum raises OverflowException past the int range.
        if (auto q = payment->Quantity ? payment->Quantity : line.Quantity) quantity = CheckedSum(quantity, *q);
        if (latest == nullptr || IsLaterPayment(payment, latest)) {
            secondLast = latest;
            latest = payment;
        } else if (secondLast == nullptr || IsLaterPayment(payment, secondLast)) {
            secondLast = payment;
        }
    }
    row.XLSX_Claims = claims;
    row.XLSX_Quantity = quantity;
    row.XLSX_FinalSettlementAmount = settlement;
    row.XLSX_Recovery = recovery;
    // latest is set by the first payment, which is why at least one payment is needed.
    row.PaymentDate = latest->PaymentDate;
    row.XLSX_SupplierSKU = latest->SupplierSKU;
    row.XLSX_LiveOrderStatus = latest->LiveOrderStatus;
    row.XLSX_RecoveryReason = latest->RecoveryReason;
    // With a single payment the previous status is an empty text, not an absent one.
    row.SecondLastXLSX_LiveOrderStatus = secondLast ? secondLast->LiveOrderStatus : TextRef("");
    return row;
}

TextRef DeriveStatus(const MergedRow& row) {
    // A trimmed text is a view into the row's own text, which lives as long as the row's.
    const auto trimmed = [](TextRef text) { return TextRef::Of(Text::TrimmedView(*text)); };
    // The first non-blank source in this order gives the status; claims count only when above
    // zero.
    if (!Text::IsBlank(*row.XLSX_RecoveryReason)) return trimmed(row.XLSX_RecoveryReason);
    if (row.XLSX_Claims && *row.XLSX_Claims > Decimal(0)) return OrderStatus::ProductClaims;
    if (!Text::IsBlank(*row.SecondLastXLSX_LiveOrderStatus)) return trimmed(row.SecondLastXLSX_LiveOrderStatus);
    if (!Text::IsBlank(*row.CSV_ReasonForCreditEntry)) return trimmed(row.CSV_ReasonForCreditEntry);
    return OrderStatus::Unknown;
}

void CompleteLinkedRow(MergedRow& row, const OptionalAmount& price) {
    row.ProductPrice = price;
    // The order line's quantity wins over the summed payment quantity; with neither, 0.
    row.QuantityUsed = row.CSV_Quantity ? *row.CSV_Quantity : row.XLSX_Quantity.value_or(0);
    // An absent price costs nothing: no price and 3 units give 0, a price of 250 and 3 units give
    // 750.
    row.ProductCost = row.ProductPrice.value_or(Decimal()) * Decimal(row.QuantityUsed);
    row.FinalSettlementAmount = row.XLSX_FinalSettlementAmount.value_or(Decimal());

    // The derived status is written into the row, so that IsZeroCost below and the report both see
    // it.
    if (Text::IsBlank(*row.XLSX_LiveOrderStatus)) row.XLSX_LiveOrderStatus = DeriveStatus(row);
    // A zero-cost status wipes price and cost after they were worked out, so Profit becomes the
    // whole settlement.
    if (OrderStatus::IsZeroCost(*row.XLSX_LiveOrderStatus, row.CSV_ReasonForCreditEntry)) {
        row.ProductPrice = Decimal();
        row.ProductCost = Decimal();
    }
    // For example, a settlement of 900 and a cost of 750 give a profit of 150.
    row.Profit = row.FinalSettlementAmount - row.ProductCost;
}
