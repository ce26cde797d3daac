/*
 * Tallies detail rows per SKU and size for the returns sheet and ranks them. Add sorts each row's
 * status with KindOf and skips affiliate fees. It then folds a one-line Product into the number
 * that index_ gives the pair. Merge folds another tally's products in that tally's own order, so
 * tallies of consecutive row chunks combine into one. Ranked sorts a copy by the squared come-back
 * count over lines, compared by cross-multiplication in 64-bit integers.
 */
#include "services/report/ReturnsByProduct.h"

#include <algorithm>

#include "platform/Text.h"
#include "platform/xlsx/SheetLimits.h"
#include "services/domain/OrderStatus.h"
#include "services/report/ReportRowText.h"

namespace {

// A product has at most as many lines as the detail sheet has rows, so (returns + RTO)² × lines
// of any product fits 64 bits and the ranking compares exactly.
constexpr uint64_t MostLines = Xlsx::MaxRows;
// Every count and line total is at most MaxRows, so the two products in the ranking comparator
// stay under MaxRows³ and cannot wrap.
static_assert(MostLines * MostLines <= UINT64_MAX / MostLines, "the ranking key fits 64 bits");

// The counts passed in are sums of zeros and ones, never negative, so the cast keeps their value.
uint64_t Squared(int64_t count) { return static_cast<uint64_t>(count) * static_cast<uint64_t>(count); }

}  // namespace

ReturnsByProduct::StatusKind ReturnsByProduct::KindOf(std::string_view status) {
    const std::string_view trimmed = Text::TrimmedView(status);
    if (Text::EqualsAsciiCaseBlind(trimmed, "Return")) return StatusKind::Return;
    if (Text::EqualsAsciiCaseBlind(trimmed, "RTO") || Text::EqualsAsciiCaseBlind(trimmed, OrderStatus::RtoLocked)) {
        return StatusKind::Rto;
    }
    if (Text::EqualsAsciiCaseBlind(trimmed, OrderStatus::AffiliateFee)) return StatusKind::AffiliateFee;
    return StatusKind::Other;
}

void ReturnsByProduct::Add(const MergedRow& row) {
    const StatusKind kind = KindOf(TextOrEmpty(row.XLSX_LiveOrderStatus));
    if (kind == StatusKind::AffiliateFee) return;
    // Return and RTO rows both add to ReturnsProfit; other rows add only to lines and profit.
    const bool cameBack = kind == StatusKind::Return || kind == StatusKind::Rto;
    const std::string_view sku = RowSku(row).View(), size = TextOrEmpty(row.CSV_Size);
    AddTo(index_.Of(sku, size),
          {.SKU = sku, .Size = size, .OrderLines = 1, .Returns = kind == StatusKind::Return,
           .Rto = kind == StatusKind::Rto, .Profit = row.Profit, .ReturnsProfit = cameBack ? row.Profit : Decimal()});
}

void ReturnsByProduct::Merge(const ReturnsByProduct& later) {
    for (std::size_t i = 0; i < later.products_.size(); ++i) AddTo(index_.Of(later.index_[i]), later.products_[i]);
}

void ReturnsByProduct::AddTo(std::size_t number, const Product& totals) {
    // A number equal to the list's size marks a pair not seen before: a zeroed product with the
    // pair's texts is appended, and the additions below give it its first totals.
    if (number == products_.size()) products_.push_back({.SKU = totals.SKU, .Size = totals.Size});
    Product& product = products_[number];
    product.OrderLines += totals.OrderLines;
    product.Returns += totals.Returns;
    product.Rto += totals.Rto;
    product.Profit += totals.Profit;
    product.ReturnsProfit += totals.ReturnsProfit;
}

std::vector<ReturnsByProduct::Product> ReturnsByProduct::Ranked() const {
    std::vector<Product> ranked = products_;
    std::sort(ranked.begin(), ranked.end(), [](const Product& a, const Product& b) {
        // a's key above b's: (Ra + Ta)² / Na > (Rb + Tb)² / Nb, multiplied out.
        const uint64_t left = Squared(a.Returns + a.Rto) * static_cast<uint64_t>(b.OrderLines);
        const uint64_t right = Squared(b.Returns + b.Rto) * static_cast<uint64_t>(a.OrderLines);
        // Example: A with 3 returns and 1 RTO over 8 lines gives 16/8; B with 2 returns over 2
        // lines gives 4/2. Left = 16×2 = 32 and right = 4×8 = 32 are equal, so SKU and then size
        // decide.
        if (left != right) return left > right;
        if (a.SKU != b.SKU) return a.SKU < b.SKU;
        return a.Size < b.Size;
    });
    return ranked;
}
