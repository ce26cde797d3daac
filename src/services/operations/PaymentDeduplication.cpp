#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Culture.h"
#include "platform/FreshList.h"
#include "platform/TaskPool.h"
#include "services/operations/ProfitCalculationService.h"
#include "services/domain/SubOrderKeys.h"

namespace {

std::string DatePart(const OptionalDate& value) { return value ? value->ToIsoDate() : std::string(); }

// Every decimal place the amount carries, so 12.5 and 12.50 stay apart.
std::string AmountText(const OptionalAmount& value, const Culture& culture) {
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

// Whether a text of the row holds a "|", so that its key text may equal that of a row whose
// fields differ (the bar moving from one text into the next).
bool HasBarInTexts(const PaymentRow& row) {
    for (TextRef text : {row.SupplierSKU, row.LiveOrderStatus, row.RecoveryReason})
        if (text.View().find('|') != std::string_view::npos) return true;
    return false;
}

// The key texts of two rows without a "|" in their texts are equal exactly when these are: each
// part is empty exactly when absent (texts: when empty or absent), dates count by day, and an
// amount's text is its value at its scale.
bool SameDay(const OptionalDate& a, const OptionalDate& b) {
    return a.has_value() == b.has_value() && (!a || a->Date() == b->Date());
}
bool SameAmountText(const OptionalAmount& a, const OptionalAmount& b) {
    return a.has_value() == b.has_value() && (!a || (*a == *b && a->Scale() == b->Scale()));
}
bool SameFields(const PaymentRow& a, const PaymentRow& b) {
    return SameDay(a.OrderDate, b.OrderDate) && SameDay(a.PaymentDate, b.PaymentDate) &&
           a.SupplierSKU.View() == b.SupplierSKU.View() && a.LiveOrderStatus.View() == b.LiveOrderStatus.View() &&
           a.RecoveryReason.View() == b.RecoveryReason.View() && SameAmountText(a.Claims, b.Claims) &&
           a.Quantity == b.Quantity && SameAmountText(a.FinalSettlementAmount, b.FinalSettlementAmount);
}

// A hash that rows with SameFields share.
size_t FieldHash(const PaymentRow& row) {
    size_t hash = 0;
    const auto mix = [&hash](size_t part) { hash = (hash ^ part) * 0x100000001B3ULL + (hash >> 29); };
    const auto day = [](const OptionalDate& date) {
        return date ? static_cast<size_t>(date->Date().TotalMilliseconds()) : SIZE_MAX;
    };
    const auto amount = [](const OptionalAmount& value) {
        return value ? std::hash<double>()(value->ToDouble()) ^ static_cast<size_t>(value->Scale()) : SIZE_MAX;
    };
    mix(day(row.OrderDate));
    mix(day(row.PaymentDate));
    for (TextRef text : {row.SupplierSKU, row.LiveOrderStatus, row.RecoveryReason})
        mix(std::hash<std::string_view>()(text.View()));
    mix(amount(row.Claims));
    mix(row.Quantity ? static_cast<size_t>(static_cast<uint32_t>(*row.Quantity)) : SIZE_MAX);
    mix(amount(row.FinalSettlementAmount));
    return hash;
}

}  // namespace

std::string ProfitCalculationService::GeneratePaymentRowKey(const PaymentRow& row) const {
    std::string key(row.SubOrderKey.View());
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
    // the table holds the kept rows' positions and hashes; rows whose texts hold no "|" (the
    // usual case) are compared field by field, others by their key texts.
    const Culture& culture = Culture::Current();
    std::string key, keptKey;
    const auto keyText = [&](size_t row, std::string& text) {
        text.clear();
        AppendKeyAfterSubOrder(rows[row], culture, text);
    };
    // Each row's hash, worked out in slices side by side; the table is then filled in row order.
    TaskPool& pool = TaskPool::Shared();
    std::vector<uint8_t> byText;
    std::vector<size_t> hashes;
    MakeFreshList(byText, rows.size(), rows.size(), pool);
    MakeFreshList(hashes, rows.size(), rows.size(), pool);
    {
        const std::vector<size_t> bounds = pool.Slices(rows.size());
        pool.ForEach(bounds.size() - 1, [&](size_t slice) {
            std::string text;
            for (size_t row = bounds[slice]; row < bounds[slice + 1]; ++row) {
                byText[row] = HasBarInTexts(rows[row]);
                const size_t subOrder = ids[row] * 0x9E3779B97F4A7C15ULL;
                if (!byText[row]) {
                    hashes[row] = FieldHash(rows[row]) ^ subOrder;
                    continue;
                }
                text.clear();
                AppendKeyAfterSubOrder(rows[row], culture, text);
                hashes[row] = std::hash<std::string>()(text) ^ subOrder ^ 1;
            }
        });
    }
    constexpr uint32_t Empty = UINT32_MAX;
    size_t tableSize = 16;
    while (tableSize < 2 * rows.size()) tableSize *= 2;
    std::vector<uint32_t> table;  // positions of kept rows, open addressing
    MakeFreshList(table, tableSize, tableSize, pool, Empty);
    size_t kept = 0;
    // Far enough ahead that the slot has arrived when its row's turn comes.
    constexpr size_t Ahead = 16;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i + Ahead < rows.size()) __builtin_prefetch(&table[hashes[i + Ahead] & (tableSize - 1)]);
        const size_t hash = hashes[i];
        size_t slot = hash & (tableSize - 1);
        bool repeated = false;
        if (byText[i]) keyText(i, key);
        for (; table[slot] != Empty; slot = (slot + 1) & (tableSize - 1)) {
            const uint32_t other = table[slot];
            // A row with a "|" in a text never matches one without: its key text has more of them.
            if (hashes[other] != hash || ids[other] != ids[i] || byText[other] != byText[i]) continue;
            if (byText[i]) {
                keyText(other, keptKey);
                repeated = keptKey == key;
            } else {
                repeated = SameFields(rows[other], rows[i]);
            }
            if (repeated) break;
        }
        if (repeated) continue;
        table[slot] = static_cast<uint32_t>(kept);
        if (kept != i) {
            rows[kept] = rows[i];
            ids[kept] = ids[i];
            byText[kept] = byText[i];
            hashes[kept] = hash;
        }
        ++kept;
    }
    rows.erase(rows.begin() + static_cast<ptrdiff_t>(kept), rows.end());
    ids.resize(kept);
    return rows;
}
