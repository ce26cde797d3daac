/*
 * Checks the OrderStatus helpers against tables of spellings, each case giving the reason or
 * status and the answer expected. Together the cases fix which words are trimmed and which are
 * compared case-blind. They also fix how an absent or empty value is treated.
 */
#include "services/domain/OrderStatus.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/RowBuilders.h"

// The reasons that set lines apart are read trimmed, except the one that marks a cancelled order.
TEST(OrderStatus, ReasonsTrimmedExceptCancelled) {
    // One reason and the answer expected from each of the three reason predicates for it.
    struct Case {
        std::optional<std::string> Reason;
        bool RtoLocked, AffiliateFee, Cancelled;
    };
    // Inner spacing must match exactly ("RTO LOCKED" and "Affiliate  Fee" fail), while outer
    // spaces and tabs are trimmed. The cancelled reason is case-blind but untrimmed, so "
    // Cancelled" fails. Empty and absent reasons match none.
    const Case cases[] = {
        {"RTO_LOCKED", true, false, false},      {" rto_locked\t", true, false, false},
        {"RTO LOCKED", false, false, false},     {"affiliate fee", false, true, false},
        {"  Affiliate Fee ", false, true, false}, {"Affiliate  Fee", false, false, false},
        {"CANCELLED", false, false, true},       {" Cancelled", false, false, false},
        {"", false, false, false},               {std::nullopt, false, false, false},
    };
    for (const Case& c : cases) {
        // An absent reason cannot be shown as text, so failures name it "(absent)".
        const std::string shown = c.Reason.value_or("(absent)");
        EXPECT_EQ(OrderStatus::IsRtoLockedReason(Kept(c.Reason)), c.RtoLocked) << shown;
        EXPECT_EQ(OrderStatus::IsAffiliateFeeReason(Kept(c.Reason)), c.AffiliateFee) << shown;
        EXPECT_EQ(OrderStatus::IsCancelledReason(Kept(c.Reason)), c.Cancelled) << shown;
    }
}

TEST(OrderStatus, ZeroCostByUntrimmedWordsAndLostCancellations) {
    struct Case {
        const char* Status;
        std::optional<std::string> OrderReason;
        bool ZeroCost;
    };
    // Statuses are compared case-blind but untrimmed ("rto" counts, "RTO " does not). Only a
    // cancelled status looks at the order reason: it stops costing nothing when that reason is
    // exactly "lost" in any case, while " lost" still leaves it zero-cost.
    const Case cases[] = {
        {"Affiliate Fee", std::nullopt, true}, {"rto", std::nullopt, true},
        {"RTO ", std::nullopt, false},         {"Return", "lost", true},
        {"RETURN ASSURANCE PROGRAM FEES", "", true},
        {"Cancelled", std::nullopt, true},     {"Cancelled", "Customer", true},
        {"Cancelled", "LOST", false},          {"Cancelled", " lost", true},
        {"RTO_LOCKED", std::nullopt, false},   {"Product Claims", std::nullopt, false},
        {"Unknown", std::nullopt, false},      {"Delivered", std::nullopt, false},
    };
    for (const Case& c : cases) EXPECT_EQ(OrderStatus::IsZeroCost(c.Status, Kept(c.OrderReason)), c.ZeroCost) << c.Status;
}

TEST(OrderStatus, DetailRanksKnownStatusesCaseBlindWithoutTrimming) {
    // The nine known statuses rank 1 to 9 in any case. Any outer space, the empty string or an
    // unknown word falls to 10.
    const std::vector<std::pair<std::string, int>> cases = {
        {"Delivered", 1},  {"delivered", 1}, {"DELIVERED", 1},      {"Exchange", 2},
        {"Return", 3},     {"Cancelled", 4}, {"Shipped", 5},        {"affiliate fee", 6},
        {"Product Claims", 7}, {"rto_locked", 8}, {"Others", 9},
        {" Delivered", 10}, {"Delivered ", 10}, {"", 10}, {"Lost", 10}, {"Returned", 10},
    };
    for (const auto& [status, rank] : cases) EXPECT_EQ(OrderStatus::DetailRank(status), rank) << status;
}
