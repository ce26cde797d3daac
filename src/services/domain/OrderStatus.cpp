/*
 * Status rules by case-blind ASCII comparison: the reason checks, the zero-cost rule and the
 * detail sheet's ranking of statuses.
 */
#include "services/domain/OrderStatus.h"

#include <array>
#include <cstddef>

#include "platform/Text.h"

namespace {

// An absent text equals no word; Equals compares the text as it stands, while TrimmedEquals drops
// the surrounding spaces first.
bool Equals(TextRef text, std::string_view word) { return text && Text::EqualsAsciiCaseBlind(*text, word); }

bool TrimmedEquals(TextRef text, std::string_view word) {
    return text && Text::EqualsAsciiCaseBlind(Text::TrimmedView(*text), word);
}

// A status's rank is its position here plus one: "Delivered" is 1 and "Others" is 9.
constexpr std::array<std::string_view, 9> DetailRankedStatuses = {
    "Delivered",   "Exchange", "Return", "Cancelled", "Shipped", OrderStatus::AffiliateFee, OrderStatus::ProductClaims,
    OrderStatus::RtoLocked, "Others",
};

}  // namespace

bool OrderStatus::IsRtoLockedReason(TextRef orderReason) { return TrimmedEquals(orderReason, RtoLocked); }

bool OrderStatus::IsAffiliateFeeReason(TextRef recoveryReason) { return TrimmedEquals(recoveryReason, AffiliateFee); }

bool OrderStatus::IsCancelledReason(TextRef orderReason) { return Equals(orderReason, "Cancelled"); }

bool OrderStatus::IsZeroCost(std::string_view status, TextRef orderReason) {
    // A cancelled order reported lost still cost the seller the product.
    if (Text::EqualsAsciiCaseBlind(status, "Cancelled")) return !Equals(orderReason, "lost");
    // Other statuses compare whole, so "Return" matches but "Returned" does not.
    for (std::string_view word : {std::string_view(AffiliateFee), std::string_view("RTO"), std::string_view("Return"),
                                  std::string_view("Return Assurance Program Fees")})
        if (Text::EqualsAsciiCaseBlind(status, word)) return true;
    return false;
}

int OrderStatus::DetailRank(std::string_view status) {
    for (std::size_t i = 0; i < DetailRankedStatuses.size(); ++i)
        if (Text::EqualsAsciiCaseBlind(status, DetailRankedStatuses[i])) return static_cast<int>(i) + 1;
    // Unlisted statuses, such as "Pending" or the empty one, all get 10.
    return static_cast<int>(DetailRankedStatuses.size()) + 1;
}
