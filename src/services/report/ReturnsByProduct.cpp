#include "services/report/ReturnsByProduct.h"

#include <algorithm>
#include <functional>

#include "platform/Text.h"
#include "platform/xlsx/SheetLimits.h"
#include "services/domain/OrderStatus.h"
#include "services/report/ReportRowText.h"

namespace {

// A product has at most as many lines as the detail sheet has rows, so (returns + RTO)² × lines
// of any product fits 64 bits and the ranking compares exactly.
constexpr uint64_t MostLines = Xlsx::MaxRows;
static_assert(MostLines * MostLines <= UINT64_MAX / MostLines, "the ranking key fits 64 bits");

uint64_t Squared(int64_t count) { return static_cast<uint64_t>(count) * static_cast<uint64_t>(count); }

}  // namespace

std::size_t ReturnsByProduct::KeyHash::operator()(const std::pair<std::string_view, std::string_view>& key) const {
    const std::size_t sku = std::hash<std::string_view>{}(key.first);
    return sku ^ (std::hash<std::string_view>{}(key.second) + 0x9e3779b97f4a7c15ULL + (sku << 6) + (sku >> 2));
}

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
    const bool cameBack = kind == StatusKind::Return || kind == StatusKind::Rto;
    AddTo(RowSku(row).View(), TextOrEmpty(row.CSV_Size),
          {.OrderLines = 1, .Returns = kind == StatusKind::Return, .Rto = kind == StatusKind::Rto, .Profit = row.Profit,
           .ReturnsProfit = cameBack ? row.Profit : Decimal()});
}

void ReturnsByProduct::Merge(const ReturnsByProduct& later) {
    for (const Product& product : later.products_) AddTo(product.SKU, product.Size, product);
}

void ReturnsByProduct::AddTo(std::string_view sku, std::string_view size, const Product& totals) {
    const auto [slot, isNew] = indexOf_.try_emplace({sku, size}, products_.size());
    if (isNew) products_.push_back({.SKU = sku, .Size = size});
    Product& product = products_[slot->second];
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
        if (left != right) return left > right;
        if (a.SKU != b.SKU) return a.SKU < b.SKU;
        return a.Size < b.Size;
    });
    return ranked;
}
