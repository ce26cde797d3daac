#include <functional>
#include <string>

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

// Every part of a payment row's identity after its sub-order number, each after a "|", appended to `key`.
void AppendKeyAfterSubOrder(const PaymentRow& row, const Culture& culture, std::string& key) {
    const auto part = [&key](std::string_view text) {
        key += '|';
        key += text;
    };
    part(DatePart(row.OrderDate));
    part(DatePart(row.PaymentDate));
    part(row.SupplierSKU.View());
    part(row.LiveOrderStatus.View());
    part(row.RecoveryReason.View());
    part(AmountText(row.Claims, culture));
    part(WholeNumberText(row.Quantity, culture));
    part(AmountText(row.FinalSettlementAmount, culture));
}

}  // namespace

std::string ProfitCalculationService::GeneratePaymentRowKey(const PaymentRow& row) const {
    std::string key = parser_.NormalizeKey(row.SubOrderNo.View());
    AppendKeyAfterSubOrder(row, Culture::Current(), key);
    return key;
}

std::vector<PaymentRow> ProfitCalculationService::RemoveDuplicatePaymentRows(std::vector<PaymentRow> rows) const {
    SubOrderKeys keys;
    std::vector<uint32_t> ids = keys.IdsOf(rows);
    return RemoveDuplicatePaymentRows(std::move(rows), ids);
}

std::vector<PaymentRow> ProfitCalculationService::RemoveDuplicatePaymentRows(std::vector<PaymentRow> rows,
                                                                             std::vector<uint32_t>& ids) const {
    // The sub-order id stands for the normalised number. Rather than holding a year of key texts,
    // the table holds the kept rows' positions and key hashes; a key text is made again only to
    // confirm a match.
    const Culture& culture = Culture::Current();
    std::string key, keptKey;
    const auto keyOf = [&](size_t row, std::string& text) {
        text.assign(reinterpret_cast<const char*>(&ids[row]), sizeof ids[row]);
        AppendKeyAfterSubOrder(rows[row], culture, text);
        return std::hash<std::string>()(text);
    };
    constexpr uint32_t Empty = UINT32_MAX;
    size_t tableSize = 16;
    while (tableSize < 2 * rows.size()) tableSize *= 2;
    std::vector<uint32_t> table(tableSize, Empty);  // positions of kept rows, open addressing
    std::vector<size_t> keptHashes;
    keptHashes.reserve(rows.size());
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const size_t hash = keyOf(i, key);
        size_t slot = hash & (tableSize - 1);
        bool repeated = false;
        for (; table[slot] != Empty; slot = (slot + 1) & (tableSize - 1)) {
            const uint32_t other = table[slot];
            if (keptHashes[other] != hash || ids[other] != ids[i]) continue;
            keyOf(other, keptKey);
            if ((repeated = keptKey == key)) break;
        }
        if (repeated) continue;
        table[slot] = static_cast<uint32_t>(kept);
        keptHashes.push_back(hash);
        if (kept != i) {
            rows[kept] = rows[i];
            ids[kept] = ids[i];
        }
        ++kept;
    }
    rows.erase(rows.begin() + static_cast<ptrdiff_t>(kept), rows.end());
    ids.resize(kept);
    return rows;
}
