/*
 * Tests the order and payment steps that share one DataParsingService. MakeOrderLines keeps orders
 * whose date part falls in the range, merges rows whose sub-order numbers match after trimming and
 * case folding, and sets RTO_LOCKED lines apart. LinkPayments splits affiliate fees out of
 * payments and drops payments for sub-orders not in the lines. FindMissingOrders lists unpaid
 * orders. An empty range yields empty results.
 */
#include "services/OrderLines.h"

#include <gtest/gtest.h>

#include "RowBuilders.h"

namespace {

// Passed to every call under test.
const DataParsingService Parser;

TEST(MakeOrderLines, KeepsRangeByDatePartAndMergesSubOrders) {
    // With the range May 1 to May 31: X-out at June 1 00:00 and Before at April 30 23:59 fall
    // outside, X-none has no date and is dropped, and LAST at May 31 23:59 is kept because only
    // the date part is compared. ABC1, " abc1" and "abc1 " merge into one line, giving two lines
    // in all.
    const std::vector<CsvOrderRow> rows = {
        Order("ABC1", At(2025, 5, 7), "LATE", "L", "Return", 3),
        Order("X-out", At(2025, 6, 1, 0, 0)),
        Order("X-none", std::nullopt),
        Order(" abc1", At(2025, 5, 5, 9, 0), "EARLY", "S", "", 1),
        Order("LAST", At(2025, 5, 31, 23, 59)),
        Order("abc1 ", At(2025, 5, 7), "SAME-TIME", "XL", "", 9),
        Order("Before", At(2025, 4, 30, 23, 59)),
    };
    const OrderLines lines = MakeOrderLines(rows, At(2025, 5, 1), At(2025, 5, 31), Parser);
    ASSERT_EQ(lines.Lines.size(), 2u);
    const CsvOrderRow& abc = lines.Lines[0];
    // " abc1" is the earliest, at May 5 9:00, so its untrimmed number is kept.
    EXPECT_EQ(abc.SubOrderNo, " abc1");  // number and date of the earliest row
    EXPECT_EQ(abc.OrderDate, At(2025, 5, 5, 9, 0));
    EXPECT_EQ(abc.SKU, "LATE");  // the rest from the latest, the first read among equal dates
    EXPECT_EQ(abc.Size, "L");
    EXPECT_EQ(abc.ReasonForCreditEntry, "Return");
    EXPECT_EQ(abc.Quantity, 3);
    EXPECT_EQ(lines.Lines[1].SubOrderNo, "LAST");
    EXPECT_TRUE(lines.RtoLockedLines.empty());
}

// On a tie the first row also gives the number, not only the other fields.
TEST(MakeOrderLines, EqualDatesTakeEverythingFromTheFirstRow) {
    const auto lines = MakeOrderLines({Order("A", At(2025, 5, 5), "FIRST"), Order("a", At(2025, 5, 5), "SECOND")},
                                      At(2025, 5, 5), At(2025, 5, 5), Parser);
    ASSERT_EQ(lines.Lines.size(), 1u);
    EXPECT_EQ(lines.Lines[0].SubOrderNo, "A");
    EXPECT_EQ(lines.Lines[0].SKU, "FIRST");
}

// " rto_locked " matches after trimming and case folding, "RTO_LOCKED." does not because of the
// dot, and a missing reason stays among the ordinary lines, so B and C remain.
TEST(MakeOrderLines, SetsRtoLockedApartByTrimmedCaseBlindReason) {
    const auto lines = MakeOrderLines({Order("A", At(2025, 5, 5), "S", "M", " rto_locked "),
                                       Order("B", At(2025, 5, 5), "S", "M", std::nullopt),
                                       Order("C", At(2025, 5, 5), "S", "M", "RTO_LOCKED.")},
                                      At(2025, 5, 1), At(2025, 5, 31), Parser);
    ASSERT_EQ(lines.RtoLockedLines.size(), 1u);
    EXPECT_EQ(lines.RtoLockedLines[0].SubOrderNo, "A");
    ASSERT_EQ(lines.Lines.size(), 2u);
}

// split recovers 20 of 100, giving a fee row of 20 and a remainder of 80. whole recovers all of
// 100.00, so it moves to the fees unchanged. noRecovery has the reason but no Recovery and moves
// whole. "a1" matches A1 case-blind, and OTHER matches no line and is dropped.
TEST(LinkPayments, SplitsAffiliateFeesAndDropsOtherSubOrders) {
    const std::vector<CsvOrderRow> orderLines = {Order("A1", At(2025, 5, 5)), Order("B1", At(2025, 5, 5)),
                                                 Order("C1", At(2025, 5, 5))};
    PaymentRow split = Payment("a1", At(2025, 5, 20), "Delivered", Dec("100"));
    split.RecoveryReason = " affiliate fee ";
    split.Recovery = Dec("20");
    PaymentRow whole = Payment("B1", At(2025, 5, 20), "Delivered", Dec("100.00"));
    whole.RecoveryReason = "Affiliate Fee";
    whole.Recovery = Dec("100");
    PaymentRow noRecovery = Payment("C1", At(2025, 5, 20), "Shipped", Dec("-15"));
    noRecovery.RecoveryReason = "Affiliate Fee";
    const std::vector<PaymentRow> payments = {split, Payment("OTHER", At(2025, 5, 1), "Delivered", Dec("1")),
                                              whole, Payment("A1", At(2025, 5, 2), "Shipped", Dec("7")), noRecovery};

    const LinkedPayments linked = LinkPayments(orderLines, payments, Parser);

    ASSERT_EQ(linked.AffiliateFeeRows.size(), 3u);
    const PaymentRow& fee = linked.AffiliateFeeRows[0];
    EXPECT_EQ(fee.LiveOrderStatus, "Affiliate Fee");
    EXPECT_EQ(fee.RecoveryReason, " affiliate fee ");
    EXPECT_EQ(fee.FinalSettlementAmount, Dec("20"));
    EXPECT_FALSE(fee.Recovery);
    EXPECT_EQ(fee.SubOrderNo, "a1");
    EXPECT_EQ(linked.AffiliateFeeRows[1].LiveOrderStatus, "Delivered");  // whole row, unchanged
    EXPECT_EQ(linked.AffiliateFeeRows[1].Recovery, Dec("100"));
    EXPECT_EQ(linked.AffiliateFeeRows[2].FinalSettlementAmount, Dec("-15"));

    // Matched rows first, then the remainders of split payments.
    ASSERT_EQ(linked.LinkedRows.size(), 2u);
    // The A1 payment of 7 comes first although split precedes it among the payments.
    EXPECT_EQ(linked.LinkedRows[0].FinalSettlementAmount, Dec("7"));
    const PaymentRow& remainder = linked.LinkedRows[1];
    EXPECT_EQ(remainder.LiveOrderStatus, "Delivered");
    EXPECT_EQ(remainder.RecoveryReason, "");
    EXPECT_EQ(remainder.FinalSettlementAmount, Dec("80"));
    EXPECT_FALSE(remainder.Recovery);
    EXPECT_EQ(remainder.PaymentDate, At(2025, 5, 20));
}

// CANCELLED is left out while " Cancelled" is listed, so the reason is compared case-blind but
// untrimmed. OrderId comes back lowercased, the reason as read, and " Paid " is matched by the
// PAID payment.
TEST(FindMissingOrders, ListsUnpaidOrdersExceptExactlyCancelled) {
    const std::vector<CsvOrderRow> orderLines = {
        Order(" Paid ", At(2025, 5, 5)),
        Order("Cancel1", At(2025, 5, 5), "S", "M", "CANCELLED"),
        Order("Cancel2", At(2025, 5, 5), "S", "M", " Cancelled"),
        Order("Blank", At(2025, 5, 5), "S", "M", std::nullopt),
        Order("Lost", At(2025, 5, 5), "S", "M", "lost"),
    };
    const auto missing = FindMissingOrders(orderLines, {Payment("PAID", At(2025, 5, 9), "Delivered", Dec("1"))}, Parser);
    ASSERT_EQ(missing.size(), 3u);
    EXPECT_EQ(missing[0].OrderId, "cancel2");
    EXPECT_EQ(missing[0].Reason, " Cancelled");
    EXPECT_EQ(missing[1].OrderId, "blank");
    EXPECT_FALSE(missing[1].Reason);
    EXPECT_EQ(missing[2].Reason, "lost");
}

TEST(OrderLinesOfEmptyRange, GiveEmptyLists) {
    const auto lines = MakeOrderLines({Order("A", At(2025, 1, 1))}, At(2025, 5, 1), At(2025, 5, 31), Parser);
    EXPECT_TRUE(lines.Lines.empty());
    // With no lines, the payment for A matches nothing and is dropped.
    EXPECT_TRUE(LinkPayments(lines.Lines, {Payment("A", At(2025, 5, 2), "Delivered", Dec("1"))}, Parser).LinkedRows.empty());
}

}  // namespace
