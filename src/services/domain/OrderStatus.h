#pragma once
// The statuses an order line can have, the reasons that give them, and the rules that go by them.
// Words compare by ASCII letters case-blind.
#include <string_view>

#include "models/TextRef.h"

namespace OrderStatus {

// A line whose product went back to the seller's stock locked: nothing settled, the cost lost.
inline constexpr const char* RtoLocked = "RTO_LOCKED";
// A fee the marketplace charged for a sale through an affiliate.
inline constexpr const char* AffiliateFee = "Affiliate Fee";
// The status of a row without one whose payments carry a claim.
inline constexpr const char* ProductClaims = "Product Claims";
// The status of a row without one when nothing else tells it.
inline constexpr const char* Unknown = "Unknown";

// Whether an order line's reason for credit entry (trimmed) sets it apart as RTO_LOCKED.
bool IsRtoLockedReason(TextRef orderReason);
// Whether a payment row's recovery reason (trimmed) makes it an affiliate fee.
bool IsAffiliateFeeReason(TextRef recoveryReason);
// Whether an order line's reason, exactly (untrimmed), says the order was cancelled and will
// never be paid.
bool IsCancelledReason(TextRef orderReason);

// Whether the status means the product came back or was never sent, so it costs nothing.
bool IsZeroCost(std::string_view status, TextRef orderReason);

// The rank of a status on the detail sheet (1 "Delivered" ... 9 "Others"), not trimmed; every
// other status, the empty one included, ranks after them.
int DetailRank(std::string_view status);

}  // namespace OrderStatus
