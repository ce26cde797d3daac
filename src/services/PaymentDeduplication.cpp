#include <string>
#include <unordered_set>

#include "platform/Culture.h"
#include "services/ProfitCalculationService.h"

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

}  // namespace

std::string ProfitCalculationService::GeneratePaymentRowKey(const PaymentRow& row) const {
    const Culture& culture = Culture::Current();
    std::string key = parser_.NormalizeKey(row.SubOrderNo);
    for (const std::string& part :
         {DatePart(row.OrderDate), DatePart(row.PaymentDate), row.SupplierSKU.value_or(""),
          row.LiveOrderStatus.value_or(""), row.RecoveryReason.value_or(""), AmountText(row.Claims, culture),
          WholeNumberText(row.Quantity, culture), AmountText(row.FinalSettlementAmount, culture)}) {
        key += '|';
        key += part;
    }
    return key;
}

std::vector<PaymentRow> ProfitCalculationService::RemoveDuplicatePaymentRows(std::vector<PaymentRow> rows) const {
    std::unordered_set<std::string> keys;
    keys.reserve(rows.size());
    size_t kept = 0;
    for (PaymentRow& row : rows) {
        if (!keys.insert(GeneratePaymentRowKey(row)).second) continue;
        if (&rows[kept] != &row) rows[kept] = std::move(row);
        ++kept;
    }
    rows.erase(rows.begin() + static_cast<ptrdiff_t>(kept), rows.end());
    return rows;
}
