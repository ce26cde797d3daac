#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "platform/Culture.h"
#include "platform/FreshList.h"
#include "platform/HashIndex.h"
#include "platform/ParallelFilter.h"
#include "platform/TaskPool.h"
#include "services/operations/ProfitCalculationService.h"
#include "services/domain/SubOrderKeys.h"

namespace {

// The fields after the sub-order number that make a payment row's identity, in the order of its
// key text. The key text, the field-by-field comparison and its hash are all made from this list.
constexpr auto IdentityFields =
    std::make_tuple(&PaymentRow::OrderDate, &PaymentRow::PaymentDate, &PaymentRow::SupplierSKU,
                    &PaymentRow::LiveOrderStatus, &PaymentRow::RecoveryReason, &PaymentRow::Claims,
                    &PaymentRow::Quantity, &PaymentRow::FinalSettlementAmount);

// Each kind of field: its part of the key text, and, agreeing with that text, when two values are
// the same and a hash that the same values share. Two parts are equal exactly when their values
// are the same, so the key texts of two rows without a "|" in their texts are equal exactly when
// SameFields holds: each part is empty exactly when absent (texts: when empty or absent).

// Dates count by day.
std::string PartText(const OptionalDate& value, const Culture&) { return value ? value->ToIsoDate() : std::string(); }
bool SamePart(const OptionalDate& a, const OptionalDate& b) {
    return a.has_value() == b.has_value() && (!a || a->Date() == b->Date());
}
size_t PartHash(const OptionalDate& value) {
    return value ? static_cast<size_t>(value->Date().TotalMilliseconds()) : SIZE_MAX;
}

std::string_view PartText(TextRef text, const Culture&) { return text.View(); }
bool SamePart(TextRef a, TextRef b) { return a.View() == b.View(); }
size_t PartHash(TextRef text) { return std::hash<std::string_view>()(text.View()); }

// Every decimal place the amount carries, so 12.5 and 12.50 stay apart.
std::string PartText(const OptionalAmount& value, const Culture& culture) {
    return value ? value->ToPlainString(culture.DecimalSeparator(), culture.NegativeSign()) : std::string();
}
bool SamePart(const OptionalAmount& a, const OptionalAmount& b) {
    return a.has_value() == b.has_value() && (!a || (*a == *b && a->Scale() == b->Scale()));
}
size_t PartHash(const OptionalAmount& value) {
    return value ? std::hash<double>()(value->ToDouble()) ^ static_cast<size_t>(value->Scale()) : SIZE_MAX;
}

std::string PartText(const std::optional<int>& value, const Culture& culture) {
    if (!value) return {};
    const int64_t number = *value;
    return number < 0 ? culture.NegativeSign() + std::to_string(-number) : std::to_string(number);
}
bool SamePart(const std::optional<int>& a, const std::optional<int>& b) { return a == b; }
size_t PartHash(const std::optional<int>& value) {
    return value ? static_cast<size_t>(static_cast<uint32_t>(*value)) : SIZE_MAX;
}

// Every part of a payment row's identity after its sub-order number, each after a "|", appended to `key`.
void AppendKeyAfterSubOrder(const PaymentRow& row, const Culture& culture, std::string& key) {
    std::apply([&](auto... field) { ((key += '|', key += PartText(row.*field, culture)), ...); }, IdentityFields);
}

// Whether a text of the row holds a "|", so that its key text may equal that of a row whose
// fields differ (the bar moving from one text into the next).
bool HasBarInTexts(const PaymentRow& row) {
    const auto hasBar = [](const auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, TextRef>)
            return value.View().find('|') != std::string_view::npos;
        return false;
    };
    return std::apply([&](auto... field) { return (hasBar(row.*field) || ...); }, IdentityFields);
}

bool SameFields(const PaymentRow& a, const PaymentRow& b) {
    return std::apply([&](auto... field) { return (SamePart(a.*field, b.*field) && ...); }, IdentityFields);
}

// A hash that rows with SameFields share.
size_t FieldHash(const PaymentRow& row) {
    size_t hash = 0;
    const auto mix = [&hash](size_t part) { hash = (hash ^ part) * 0x100000001B3ULL + (hash >> 29); };
    std::apply([&](auto... field) { (mix(PartHash(row.*field)), ...); }, IdentityFields);
    return hash;
}

}  // namespace

std::string ProfitCalculationService::GeneratePaymentRowKey(const PaymentRow& row) const {
    std::string key(row.SubOrderKey.View());
    AppendKeyAfterSubOrder(row, Culture::Current(), key);
    return key;
}

std::vector<PaymentRow> ProfitCalculationService::RemoveDuplicatePaymentRows(std::vector<PaymentRow> rows,
                                                                             TaskPool& pool) const {
    SubOrderKeys keys;
    std::vector<uint32_t> ids = keys.IdsOf(rows, pool);
    return RemoveDuplicatePaymentRows(std::move(rows), ids, pool);
}

std::vector<PaymentRow> ProfitCalculationService::RemoveDuplicatePaymentRows(std::vector<PaymentRow> rows,
                                                                             std::vector<uint32_t>& ids,
                                                                             TaskPool& pool) const {
    // The sub-order id stands for the normalised number. Rather than holding a year of key texts,
    // the index holds the rows' positions and hashes; rows whose texts hold no "|" (the usual
    // case) are compared field by field, others by their key texts.
    const Culture& culture = Culture::Current();
    // Each row's hash, worked out in slices side by side.
    std::vector<uint8_t> byText;
    std::vector<uint32_t> hashes;
    MakeFreshList(byText, rows.size(), rows.size(), pool);
    MakeFreshList(hashes, rows.size(), rows.size(), pool);
    const std::vector<size_t> bounds = pool.Slices(rows.size());
    pool.ForEach(bounds.size() - 1, [&](size_t slice) {
        std::string text;
        for (size_t row = bounds[slice]; row < bounds[slice + 1]; ++row) {
            byText[row] = HasBarInTexts(rows[row]);
            const size_t subOrder = ids[row] * 0x9E3779B97F4A7C15ULL;
            size_t hash;
            if (!byText[row]) {
                hash = FieldHash(rows[row]) ^ subOrder;
            } else {
                text.clear();
                AppendKeyAfterSubOrder(rows[row], culture, text);
                hash = std::hash<std::string>()(text) ^ subOrder ^ 1;
            }
            hashes[row] = static_cast<uint32_t>(hash ^ (hash >> 32));
        }
    });
    const auto repeats = [&](uint32_t other, size_t row) {
        // A row with a "|" in a text never matches one without: its key text has more of them.
        if (ids[other] != ids[row] || byText[other] != byText[row]) return false;
        if (!byText[row]) return SameFields(rows[other], rows[row]);
        std::string otherKey, key;
        AppendKeyAfterSubOrder(rows[other], culture, otherKey);
        AppendKeyAfterSubOrder(rows[row], culture, key);
        return otherKey == key;
    };
    // Each row is found under the position of its first occurrence, which is the row kept.
    HashIndex index;
    const std::vector<uint32_t> firsts = index.FindOrAddAll(hashes, 0, repeats, pool);
    const auto kept = [&](size_t row) { return firsts[row] == row; };
    KeepInOrder(rows, kept, pool);
    KeepInOrder(ids, kept, pool);
    return rows;
}
