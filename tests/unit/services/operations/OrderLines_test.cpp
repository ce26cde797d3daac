/*
 * Tests the steps from order and payment rows to report inputs. MakeOrderLines keeps rows dated in
 * range, merges each normalised sub-order into one line and sets RTO_LOCKED lines apart.
 * LinkPayments matches payments to lines by the ids of the same SubOrderKeys table, splitting off
 * affiliate fees. FindMissingOrders lists unpaid lines. The last tests build a large year of rows
 * and require the pooled runs to equal runs done one sub-order or one slice at a time.
 */
#include "services/operations/OrderLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/RowBuilders.h"
#include "services/domain/OrderStatus.h"

namespace {

// The order lines of rows that all lie in May 2025, with their ids in `keys`.
OrderLines LinesOf(std::vector<CsvOrderRow> rows, SubOrderKeys& keys) {
    // The range is compared on the date part, so a row at 23:59 on May 31 is kept.
    return MakeOrderLines(std::move(rows), At(2025, 5, 1), At(2025, 5, 31), keys);
}

LinkedPayments Link(const OrderLines& lines, std::vector<PaymentRow> payments, SubOrderKeys& keys) {
    // Payment ids come from the same table that numbered the lines, which is what lets
    // LinkPayments match them.
    const std::vector<uint32_t> ids = keys.IdsOf(payments);
    return LinkPayments(lines, std::move(payments), ids, keys);
}

TEST(MakeOrderLines, KeepsRangeByDatePartAndMergesSubOrders) {
    // The June, undated and April rows drop out. The three spellings of abc1 normalise to one key
    // and merge.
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
    // Number and date come from the earliest row, the other fields from the latest. ABC1 and "abc1
    // " share May 7, and ABC1 was read first, so it wins over SAME-TIME.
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
    // A one-day range still keeps rows dated that day.
    const auto lines = MakeOrderLines({Order("A", At(2025, 5, 5), "FIRST"), Order("a", At(2025, 5, 5), "SECOND")},
                                      At(2025, 5, 5), At(2025, 5, 5), keys);
    ASSERT_EQ(lines.Lines.size(), 1u);
    // With equal dates the first row is both earliest and latest, so every field comes from it.
    EXPECT_EQ(lines.Lines[0].SubOrderNo, "A");
    EXPECT_EQ(lines.Lines[0].SKU, "FIRST");
}

TEST(MakeOrderLines, SetsRtoLockedApartByTrimmedCaseBlindReason) {
    SubOrderKeys keys;
    // " rto_locked " matches after trimming; "RTO_LOCKED." and an absent reason stay ordinary
    // lines.
    const auto lines = LinesOf({Order("A", At(2025, 5, 5), "S", "M", " rto_locked "),
                                Order("B", At(2025, 5, 5), "S", "M", std::nullopt),
                                Order("C", At(2025, 5, 5), "S", "M", "RTO_LOCKED.")},
                               keys);
    ASSERT_EQ(lines.RtoLockedLines.size(), 1u);
    EXPECT_EQ(lines.RtoLockedLines[0].SubOrderNo, "A");
    ASSERT_EQ(lines.Lines.size(), 2u);
    // RTO_LOCKED lines get no entry in Lines or LineIds, so B's id comes first.
    EXPECT_EQ(keys.Text(lines.LineIds[0]), "b");
}

TEST(LinkPayments, SplitsAffiliateFeesAndDropsOtherSubOrders) {
    SubOrderKeys keys;
    const OrderLines orderLines =
        LinesOf({Order("A1", At(2025, 5, 5)), Order("B1", At(2025, 5, 5)), Order("C1", At(2025, 5, 5))}, keys);
    // A recovery of 20 out of 100 splits the row into a fee row of 20 with the fee status and no
    // recovery, plus a remainder of 80.
    PaymentRow split = Payment("a1", At(2025, 5, 20), "Delivered", Dec("100"));
    split.RecoveryReason = " affiliate fee ";
    split.Recovery = Dec("20");
    // A recovery equal to the settlement (100 against 100.00) sends the whole row to the fees
    // unchanged.
    PaymentRow whole = Payment("B1", At(2025, 5, 20), "Delivered", Dec("100.00"));
    whole.RecoveryReason = "Affiliate Fee";
    whole.Recovery = Dec("100");
    // With no recovery amount the whole row goes to the fees, even with a negative settlement.
    PaymentRow noRecovery = Payment("C1", At(2025, 5, 20), "Shipped", Dec("-15"));
    noRecovery.RecoveryReason = "Affiliate Fee";
    // OTHER has no order line and is dropped. A1's shipped payment of 7 is matched normally.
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
    // " Paid " is paid through the normalised key "paid". Only the untrimmed cancelled reason of
    // Cancel1 is excused.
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
    // OrderId is the normalised key; Reason is the line's reason as read.
    EXPECT_EQ(missing[0].OrderId, "cancel2");
    EXPECT_EQ(missing[0].Reason, " Cancelled");
    EXPECT_EQ(missing[1].OrderId, "blank");
    EXPECT_FALSE(missing[1].Reason);
    EXPECT_EQ(missing[2].Reason, "lost");
}

TEST(OrderLinesOfEmptyRange, GiveEmptyLists) {
    SubOrderKeys keys;
    // The only row lies in January, outside May, so there are no lines and the payment links to
    // nothing.
    const auto lines = LinesOf({Order("A", At(2025, 1, 1))}, keys);
    EXPECT_TRUE(lines.Lines.empty());
    EXPECT_TRUE(Link(lines, {Payment("A", At(2025, 5, 2), "Delivered", Dec("1"))}, keys).LinkedRows.empty());
}

// How a test failure shows a row: every field the steps carry on.
std::string Shown(const CsvOrderRow& row) {
    // Milliseconds are included so that lines differing only in time still show apart. An absent
    // quantity shows as -1.
    return row.SubOrderNo.value_or("-") + "|" + (row.OrderDate ? row.OrderDate->ToIsoDate() + " " +
                                                 std::to_string(row.OrderDate->TotalMilliseconds()) : "-") +
           "|" + row.SKU.value_or("-") + "|" + row.ReasonForCreditEntry.value_or("-") + "|" +
           std::to_string(row.Quantity.value_or(-1));
}
std::string Shown(const PaymentRow& row) {
    return row.SubOrderNo.value_or("-") + "|" + row.LiveOrderStatus.value_or("-") + "|" +
           row.RecoveryReason.value_or("-") + "|" +
           (row.FinalSettlementAmount ? row.FinalSettlementAmount->ToPlainString() : "-") + "|" +
           (row.Recovery ? row.Recovery->ToPlainString() : "-");
}
template <typename Row>
std::vector<std::string> Shown(const std::vector<Row>& rows) {
    std::vector<std::string> shown;
    for (const Row& row : rows) shown.push_back(Shown(row));
    return shown;
}

// A year of rows, many enough that every step works in many slices: each sub-order's rows lie
// far apart, in different slices, some out of the range or undated, with RTO_LOCKED, cancelled
// and affiliate fee rows throughout, and payments of sub-orders that have no line.
struct LongYear {
    // 7919 shares no factor with 30000, so i*7919 mod 30000 runs through every sub-order once per
    // 30000 rows. Each sub-order thus gets three rows, 30000 rows apart.
    std::vector<CsvOrderRow> Orders;
    std::vector<PaymentRow> Payments;
    LongYear() {
        constexpr size_t Rows = 90000, SubOrders = 30000;
        for (size_t i = 0; i < Rows; ++i) {
            const size_t subOrder = i * 7919 % SubOrders;
            // Day 0 gives an undated row or April 30 at 23:59, and days 32 and 33 give June 1. All
            // of these fall out of range. Days 1 to 31 land in May at hour i mod 24.
            const size_t day = i * 37 % 34;
            std::optional<DateTime> date;
            if (day == 0) date = i % 2 ? std::nullopt : std::optional(At(2025, 4, 30, 23, 59));
            else if (day > 31) date = At(2025, 6, 1);
            else date = At(2025, 5, static_cast<int>(day), static_cast<int>(i % 24));
            // The tests are checked in order: every 23rd row is RTO_LOCKED, then every 19th is
            // cancelled, then every 5th is a return.
            const char* reason = i % 23 == 0 ? "RTO_LOCKED" : i % 19 == 0 ? "Cancelled" : i % 5 == 0 ? "Return" : "";
            // Odd rows spell the number "so…", even rows " SO…"; both spellings normalise to the
            // same key.
            Orders.push_back(Order(Kept((i % 2 ? "so" : " SO") + std::to_string(subOrder)), date,
                                   Kept("SKU" + std::to_string(i)), "M", reason, static_cast<int>(i % 4)));
        }
        for (size_t i = 0; i < Rows; ++i) {
            const std::string amount = std::to_string(i % 500);
            // Payments spread over 33000 numbers, so so30000 to so32999 have no order rows at all.
            PaymentRow row = Payment(Kept("so" + std::to_string(i * 104729 % (SubOrders + 3000))),
                                     At(2025, 5, 1 + static_cast<int>(i % 28)), "Delivered", Dec(amount.c_str()));
            // Every 11th payment is an affiliate fee. A third of these have no recovery; the rest
            // recover the full amount on odd i or 7 on even i.
            if (i % 11 == 0) {
                row.RecoveryReason = "Affiliate Fee";
                if (i % 3 != 0) row.Recovery = Dec(i % 2 ? amount.c_str() : "7");
            }
            Payments.push_back(row);
        }
    }
};

TEST(OrderLinesInSlices, AreTheLinesOfEachSubOrderOnItsOwnInFirstOccurrenceOrder) {
    const LongYear year;
    const auto inRange = [](const CsvOrderRow& row) {
        return row.OrderDate && row.OrderDate->Date() >= At(2025, 5, 1) && row.OrderDate->Date() <= At(2025, 5, 31);
    };
    // Each sub-order's rows on their own, the sub-orders in the order of their first row in range.
    std::map<std::string, std::vector<CsvOrderRow>> rowsOf;
    std::vector<std::string> order;
    for (const CsvOrderRow& row : year.Orders) {
        const std::string key(*row.SubOrderKey);
        std::vector<CsvOrderRow>& rows = rowsOf[key];
        // A sub-order takes its place at its first in-range row; earlier out-of-range rows do not
        // place it.
        if (inRange(row) && std::none_of(rows.begin(), rows.end(), inRange)) order.push_back(key);
        rows.push_back(row);
    }
    std::vector<std::string> lines, lineKeys, rtoLocked;
    for (const std::string& key : order) {
        // A fresh table for each sub-order, so each reference run sees that sub-order alone.
        SubOrderKeys keys;
        const OrderLines own = LinesOf(rowsOf[key], keys);
        // Each sub-order with an in-range row yields exactly one line, either ordinary or
        // RTO_LOCKED.
        ASSERT_EQ(own.Lines.size() + own.RtoLockedLines.size(), 1u) << key;
        for (const CsvOrderRow& line : own.Lines) lines.push_back(Shown(line)), lineKeys.push_back(key);
        for (const CsvOrderRow& line : own.RtoLockedLines) rtoLocked.push_back(Shown(line));
    }
    // Guards that the data really exercises RTO_LOCKED lines.
    ASSERT_GT(rtoLocked.size(), 100u);
    // Pools of 0 and 4 threads must both reproduce the per-sub-order result.
    for (size_t threads : {0u, 4u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        TaskPool pool(threads);
        SubOrderKeys keys;
        const OrderLines all = MakeOrderLines(year.Orders, At(2025, 5, 1), At(2025, 5, 31), keys, pool);
        EXPECT_EQ(Shown(all.Lines), lines);
        EXPECT_EQ(Shown(all.RtoLockedLines), rtoLocked);
        ASSERT_EQ(all.LineIds.size(), lineKeys.size());
        for (size_t i = 0; i < lineKeys.size(); ++i) ASSERT_EQ(keys.Text(all.LineIds[i]), lineKeys[i]) << i;
    }
}

TEST(OrderLinesInSlices, LinkAndFindTheMissingAsOneSliceAfterAnother) {
    const LongYear year;
    SubOrderKeys keys;
    TaskPool onOneThread(0);
    const OrderLines lines = MakeOrderLines(year.Orders, At(2025, 5, 1), At(2025, 5, 31), keys, onOneThread);
    // Ids are taken once and sliced with the payments, so each chunk's ids stay aligned with its
    // rows.
    const std::vector<uint32_t> paymentIds = keys.IdsOf(year.Payments, onOneThread);
    // The payment rows linked a thousand at a time, each thousand in one slice: matched rows in
    // order, then the remainders of split affiliate payments (whose fee rows alone have the fee
    // status here); the fees in order.
    constexpr size_t Chunk = 1000;
    std::vector<std::string> linked, linkedKeys, remainders, remainderKeys, fees;
    for (size_t begin = 0; begin < year.Payments.size(); begin += Chunk) {
        const size_t end = std::min(begin + Chunk, year.Payments.size());
        const LinkedPayments own = LinkPayments(
            lines, std::vector<PaymentRow>(year.Payments.begin() + begin, year.Payments.begin() + end),
            std::vector<uint32_t>(paymentIds.begin() + begin, paymentIds.begin() + end), keys, onOneThread);
        // Each fee row still bearing the fee status came from a split payment. Each split leaves
        // one remainder at the end of that chunk's LinkedRows, so the last `split` linked rows are
        // remainders.
        const size_t split = static_cast<size_t>(std::count_if(
            own.AffiliateFeeRows.begin(), own.AffiliateFeeRows.end(),
            [](const PaymentRow& fee) { return fee.LiveOrderStatus == OrderStatus::AffiliateFee; }));
        for (size_t i = 0; i < own.LinkedRows.size(); ++i) {
            const bool remainder = i + split >= own.LinkedRows.size();
            (remainder ? remainders : linked).push_back(Shown(own.LinkedRows[i]));
            (remainder ? remainderKeys : linkedKeys).push_back(std::string(keys.Text(own.LinkedIds[i])));
        }
        for (const PaymentRow& row : own.AffiliateFeeRows) fees.push_back(Shown(row));
    }
    // Across the whole run all remainders follow all matched rows, so the per-chunk remainders are
    // moved to the end.
    linked.insert(linked.end(), remainders.begin(), remainders.end());
    linkedKeys.insert(linkedKeys.end(), remainderKeys.begin(), remainderKeys.end());
    // Guards that the data really produces split payments.
    ASSERT_GT(remainders.size(), 100u);
    for (size_t threads : {0u, 4u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        TaskPool pool(threads);
        const LinkedPayments all = LinkPayments(lines, year.Payments, paymentIds, keys, pool);
        EXPECT_EQ(Shown(all.LinkedRows), linked);
        EXPECT_EQ(Shown(all.AffiliateFeeRows), fees);
        ASSERT_EQ(all.LinkedIds.size(), linkedKeys.size());
        for (size_t i = 0; i < linkedKeys.size(); ++i) ASSERT_EQ(keys.Text(all.LinkedIds[i]), linkedKeys[i]) << i;

        // The lines a thousand at a time.
        std::vector<std::string> missing;
        for (size_t begin = 0; begin < lines.Lines.size(); begin += Chunk) {
            const size_t end = std::min(begin + Chunk, lines.Lines.size());
            // A slice of lines with their matching ids and no RTO_LOCKED lines, checked against
            // the full link.
            const OrderLines some{{lines.Lines.begin() + begin, lines.Lines.begin() + end},
                                  {lines.LineIds.begin() + begin, lines.LineIds.begin() + end},
                                  {}};
            for (const MissingOrderData& order : FindMissingOrders(some, all, keys, onOneThread))
                missing.push_back(order.OrderId.value_or("-") + "|" + order.Reason.value_or("-"));
        }
        ASSERT_GT(missing.size(), 100u);
        std::vector<std::string> found;
        for (const MissingOrderData& order : FindMissingOrders(lines, all, keys, pool))
            found.push_back(order.OrderId.value_or("-") + "|" + order.Reason.value_or("-"));
        // The whole run must list the missing orders in line order, the same as the slices
        // concatenated.
        EXPECT_EQ(found, missing);
    }
}

TEST(LinkPayments, AnOverflowingRemainderStopsTheLinkWithTheOverflow) {
    SubOrderKeys keys;
    const OrderLines lines = LinesOf({Order("A1", At(2025, 5, 5))}, keys);
    // The remainder is the settlement minus the recovery, so a recovery of -1 adds 1 to this
    // settlement. The test expects that to overflow.
    PaymentRow row = Payment("A1", At(2025, 5, 20), "Delivered", Dec("79228162514264337593543950335"));
    row.RecoveryReason = "Affiliate Fee";
    row.Recovery = Dec("-1");
    EXPECT_THROW(Link(lines, {row}, keys), OverflowException);
}

}  // namespace
