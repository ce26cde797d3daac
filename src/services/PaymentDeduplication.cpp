#include <string>
#include <unordered_set>

#include "platform/Culture.h"
#include "services/ProfitCalculationService.h"
#include "services/SubOrderKeys.h"

namespace {

std::string DatePart(const std::optional<DateTime>& value) { return value ? value->ToIsoDate() : std::string(); }

// Every decimal place the amount carries, so 12.5 and 12.50 stay apart.
std::string AmountText(const std::optional<Decimal>& value, const Culture& culture) {
    return value ? value->ToPlainString(culture.DecimalSeparator(), culture.NegativeSign()) : std::string();
}

std::string WholeNumberText(const std::optional<int>& value, const Culture& culture) {
    if (!value) return {};
    const int64_t number = *value;
    return number < 0 ? culture.NegativeSign() + std::to_string(-number) : std::to_string(number);
}

// Every part of a payment row's identity after its sub-order number, each after a "|".
std::string KeyAfterSubOrder(const PaymentRow& row) {
    const Culture& culture = Culture::Current();
    std::string key;
    for (const std::string& part :
         {DatePart(row.OrderDate), DatePart(row.PaymentDate), row.SupplierSKU.value_or(""),
          row.LiveOrderStatus.value_or(""), row.RecoveryReason.value_or(""), AmountText(row.Claims, culture),
          WholeNumberText(row.Quantity, culture), AmountText(row.FinalSettlementAmount, culture)}) {
        key += '|';
        key += part;
    }
    return key;
}

}  // namespace

std::string ProfitCalculationService::GeneratePaymentRowKey(const PaymentRow& row) const {
    return parser_.NormalizeKey(row.SubOrderNo) + KeyAfterSubOrder(row);
}

std::vector<PaymentRow> ProfitCalculationService::RemoveDuplicatePaymentRows(std::vector<PaymentRow> rows) const {
    SubOrderKeys keys;
    std::vector<uint32_t> ids = keys.IdsOf(rows);
    return RemoveDuplicatePaymentRows(std::move(rows), ids);
}

std::vector<PaymentRow> ProfitCalculationService::RemoveDuplicatePaymentRows(std::vector<PaymentRow> rows,
                                                                             std::vector<uint32_t>& ids) const {
    // The sub-order id stands for the normalised number: the key is its four bytes and the rest.
    std::unordered_set<std::string> keys;
    keys.reserve(rows.size());
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string key(reinterpret_cast<const char*>(&ids[i]), sizeof ids[i]);
        key += KeyAfterSubOrder(rows[i]);
        if (!keys.insert(std::move(key)).second) continue;
        if (kept != i) {
            rows[kept] = std::move(rows[i]);
            ids[kept] = ids[i];
        }
        ++kept;
    }
    rows.erase(rows.begin() + static_cast<ptrdiff_t>(kept), rows.end());
    ids.resize(kept);
    return rows;
}
