#include "services/operations/OrderLines.h"

#include <gtest/gtest.h>

#include "services/RowBuilders.h"

namespace {

// The order lines of rows that all lie in May 2025, with their ids in `keys`.
OrderLines LinesOf(std::vector<CsvOrderRow> rows, SubOrderKeys& keys) {
    return MakeOrderLines(std::move(rows), At(2025, 5, 1), At(2025, 5, 31), keys);
}

LinkedPayments Link(const OrderLines& lines, std::vector<PaymentRow> payments, SubOrderKeys& keys) {
    const std::vector<uint32_t> ids = keys.IdsOf(payments);
    return LinkPayments(lines, std::move(payments), ids, keys);
}

TEST(MakeOrderLines, KeepsRangeByDatePartAndMergesSubOrders) {
    const std::vector<CsvOrderRow> rows = {
        Order("ABC1", At(2025, 5, 7), "LATE", "L", "Return", 3),
        Order("X-out", At(2025, 6, 1, 0, 0)),
        Order("X-none", std::nullopt),
        Order(" abc1", At(2025, 5, 5, 9, 0), "EARLY", "S", "", 1),
        Order("LAST", At(2025, 5, 31, 23, 59)),
        Order("abc1 ", At(2025, 5, 7), "SAME-TIME", "XL", "", 9),
        Order("Before", At(2025, 4, 30, 23, 59)),
    };
    SubOrderKeys keys;
    const OrderLines lines = MakeOrderLines(rows, At(2025, 5, 1), At(2025, 5, 31), keys);
    ASSERT_EQ(lines.Lines.size(), 2u);
    // One id per normalised number, side by side with the lines.
    ASSERT_EQ(lines.LineIds.size(), 2u);
    EXPECT_EQ(keys.Text(lines.LineIds[0]), "abc1");
    EXPECT_EQ(keys.Text(lines.LineIds[1]), "last");
    const CsvOrderRow& abc = lines.Lines[0];
    EXPECT_EQ(abc.SubOrderNo, " abc1");  // number and date of the earliest row
    EXPECT_EQ(abc.OrderDate, At(2025, 5, 5, 9, 0));
    EXPECT_EQ(abc.SKU, "LATE");  // the rest from the latest, the first read among equal dates
    EXPECT_EQ(abc.Size, "L");
    EXPECT_EQ(abc.ReasonForCreditEntry, "Return");
    EXPECT_EQ(abc.Quantity, 3);
    EXPECT_EQ(lines.Lines[1].SubOrderNo, "LAST");
    EXPECT_TRUE(lines.RtoLockedLines.empty());
}

TEST(MakeOrderLines, EqualDatesTakeEverythingFromTheFirstRow) {
    SubOrderKeys keys;
    const auto lines = MakeOrderLines({Order("A", At(2025, 5, 5), "FIRST"), Order("a", At(2025, 5, 5), "SECOND")},
                                      At(2025, 5, 5), At(2025, 5, 5), keys);
    ASSERT_EQ(lines.Lines.size(), 1u);
    EXPECT_EQ(lines.Lines[0].SubOrderNo, "A");
    EXPECT_EQ(lines.Lines[0].SKU, "FIRST");
}

TEST(MakeOrderLines, SetsRtoLockedApartByTrimmedCaseBlindReason) {
    SubOrderKeys keys;
    const auto lines = LinesOf({Order("A", At(2025, 5, 5), "S", "M", " rto_locked "),
                                Order("B", At(2025, 5, 5), "S", "M", std::nullopt),
                                Order("C", At(2025, 5, 5), "S", "M", "RTO_LOCKED.")},
                               keys);
    ASSERT_EQ(lines.RtoLockedLines.size(), 1u);
    EXPECT_EQ(lines.RtoLockedLines[0].SubOrderNo, "A");
    ASSERT_EQ(lines.Lines.size(), 2u);
    EXPECT_EQ(keys.Text(lines.LineIds[0]), "b");
}

TEST(LinkPayments, SplitsAffiliateFeesAndDropsOtherSubOrders) {
    SubOrderKeys keys;
    const OrderLines orderLines =
        LinesOf({Order("A1", At(2025, 5, 5)), Order("B1", At(2025, 5, 5)), Order("C1", At(2025, 5, 5))}, keys);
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

    const LinkedPayments linked = Link(orderLines, payments, keys);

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
    EXPECT_EQ(linked.LinkedRows[0].FinalSettlementAmount, Dec("7"));
    const PaymentRow& remainder = linked.LinkedRows[1];
    EXPECT_EQ(remainder.LiveOrderStatus, "Delivered");
    EXPECT_EQ(remainder.RecoveryReason, "");
    EXPECT_EQ(remainder.FinalSettlementAmount, Dec("80"));
    EXPECT_FALSE(remainder.Recovery);
    EXPECT_EQ(remainder.PaymentDate, At(2025, 5, 20));
    // The ids travel with the rows: the remainder belongs to a1.
    ASSERT_EQ(linked.LinkedIds.size(), 2u);
    EXPECT_EQ(keys.Text(linked.LinkedIds[0]), "a1");
    EXPECT_EQ(keys.Text(linked.LinkedIds[1]), "a1");
}

TEST(FindMissingOrders, ListsUnpaidOrdersExceptExactlyCancelled) {
    SubOrderKeys keys;
    const OrderLines orderLines = LinesOf({
        Order(" Paid ", At(2025, 5, 5)),
        Order("Cancel1", At(2025, 5, 5), "S", "M", "CANCELLED"),
        Order("Cancel2", At(2025, 5, 5), "S", "M", " Cancelled"),
        Order("Blank", At(2025, 5, 5), "S", "M", std::nullopt),
        Order("Lost", At(2025, 5, 5), "S", "M", "lost"),
    }, keys);
    // An unlinked payment of a sub-order that is no order line pays for nothing.
    const auto missing = FindMissingOrders(
        orderLines, Link(orderLines, {Payment("PAID", At(2025, 5, 9), "Delivered", Dec("1"))}, keys), keys);
    ASSERT_EQ(missing.size(), 3u);
    EXPECT_EQ(missing[0].OrderId, "cancel2");
    EXPECT_EQ(missing[0].Reason, " Cancelled");
    EXPECT_EQ(missing[1].OrderId, "blank");
    EXPECT_FALSE(missing[1].Reason);
    EXPECT_EQ(missing[2].Reason, "lost");
}

TEST(OrderLinesOfEmptyRange, GiveEmptyLists) {
    SubOrderKeys keys;
    const auto lines = LinesOf({Order("A", At(2025, 1, 1))}, keys);
    EXPECT_TRUE(lines.Lines.empty());
    EXPECT_TRUE(Link(lines, {Payment("A", At(2025, 5, 2), "Delivered", Dec("1"))}, keys).LinkedRows.empty());
}

}  // namespace
