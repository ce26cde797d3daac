/*
 * Tests for merging order lines with payment rows and pricing the merged rows. The covered steps
 * are the join (sums, latest and second-latest payment, link order), the price map, missing-price
 * detection, status derivation, and row completion with price, cost and profit. Several tests run
 * an input large enough to be handled in slices and compare each result with the same item handled
 * alone. Others check that an overflow reports the earliest failing line. The Join helper chains
 * the steps in the order the run uses: order lines, payment ids, linking, then the join.
 */
#include "services/operations/OrderMerge.h"

#include <gtest/gtest.h>

#include <climits>

#include "services/RowBuilders.h"
#include "platform/Culture.h"

namespace {

// One parser shared by every RowPrices built in these tests.
const DataParsingService Parser;

// Joins order lines (one per sub-order, dated in 2025) with payment rows, linked as the run links them.
std::vector<MergedRow> Join(std::vector<CsvOrderRow> orders, std::vector<PaymentRow> payments) {
    // keys is handed to every step so order lines and payments share one set of sub-order ids; its
    // Count() at the end sizes the join.
    SubOrderKeys keys;
    // The window spans all of 2025, so every order built here, dated in 2025, falls inside it.
    OrderLines lines = MakeOrderLines(std::move(orders), At(2025, 1, 1), At(2025, 12, 31), keys);
    // The ids must be taken before the next line moves payments into LinkPayments.
    const std::vector<uint32_t> ids = keys.IdsOf(payments);
    LinkedPayments linked = LinkPayments(lines, std::move(payments), ids, keys);
    const ReportRows rows = JoinOrdersWithPayments(lines, linked, keys.Count());
    // Copied into a plain vector so the tests can index rows directly.
    return std::vector<MergedRow>(rows.begin(), rows.end());
}

// A year-sized join, merged in slices on the pool, gives every line the row it gets when joined
// alone, in order-line order.
TEST(JoinOrdersWithPayments, LargeJoinMatchesEachLineJoinedAlone) {
    // Large enough for the join to be merged in slices.
    constexpr int LineCount = 40000;
    std::vector<CsvOrderRow> orders;
    std::vector<PaymentRow> payments;
    std::vector<std::vector<PaymentRow>> paymentsOfLine(LineCount);
    for (int i = 0; i < LineCount; ++i) {
        // Each sub-order number S0, S1, … is distinct, so a payment links only to its own line.
        const TextRef number = Kept("S" + std::to_string(i));
        orders.push_back(Order(number, At(2025, 3, 1 + i % 28), "SKU1", "M", "", 1 + i % 3));
        // Every seventh line unpaid, the others with one to three payments.
        for (int k = 0; i % 7 != 0 && k <= i % 3; ++k) {
            PaymentRow payment = Payment(number, At(2025, 4, 1 + (i + k) % 28), Kept("St" + std::to_string(k)),
                                         Dec(std::to_string(i % 1000 + k).c_str()));
            // Kept per line so the line can later be joined alone as the reference.
            paymentsOfLine[i].push_back(payment);
            payments.push_back(payment);
        }
    }
    // next walks the big result; unpaid lines produce no row, so they are skipped rather than
    // matched.
    const auto rows = Join(orders, payments);
    size_t next = 0;
    for (int i = 0; i < LineCount; ++i) {
        if (paymentsOfLine[i].empty()) continue;
        // The reference: the same line and only its payments, joined on their own.
        const auto alone = Join({orders[i]}, paymentsOfLine[i]);
        ASSERT_LT(next, rows.size());
        const MergedRow& row = rows[next++];
        ASSERT_EQ(row.SubOrderNo, alone[0].SubOrderNo) << i;
        EXPECT_EQ(row.PaymentDate, alone[0].PaymentDate) << i;
        EXPECT_EQ(row.XLSX_LiveOrderStatus, alone[0].XLSX_LiveOrderStatus) << i;
        EXPECT_EQ(row.SecondLastXLSX_LiveOrderStatus, alone[0].SecondLastXLSX_LiveOrderStatus) << i;
        EXPECT_EQ(row.XLSX_FinalSettlementAmount, alone[0].XLSX_FinalSettlementAmount) << i;
        EXPECT_EQ(row.XLSX_Quantity, alone[0].XLSX_Quantity) << i;
    }
    // No rows beyond those of the paid lines.
    EXPECT_EQ(next, rows.size());
}

// Two lines whose sums overflow, far apart: the join fails with the first one's failure, as when
// the lines are merged one after another.
TEST(JoinOrdersWithPayments, FailsWithTheFirstOverflowingLine) {
    const auto failureOf = [](bool quantityFirst) {
        constexpr int LineCount = 40000;
        std::vector<CsvOrderRow> orders;
        std::vector<PaymentRow> payments;
        for (int i = 0; i < LineCount; ++i) {
            const TextRef number = Kept("S" + std::to_string(i));
            orders.push_back(Order(number, At(2025, 3, 1)));
            payments.push_back(Payment(number, At(2025, 4, 1), "Shipped", Dec("1")));
        }
        const int quantityLine = quantityFirst ? 15000 : 35000, amountLine = quantityFirst ? 35000 : 15000;
        // Each payment has its own copy pushed as well, so that line's quantity sum is INT_MAX
        // twice, which cannot fit an int.
        payments[quantityLine].Quantity = INT_MAX;
        payments.push_back(payments[quantityLine]);
        // The pushed copy doubles this amount, which the test expects to overflow the decimal sum.
        payments[amountLine].FinalSettlementAmount = Dec("79228162514264337593543950335");
        payments.push_back(payments[amountLine]);
        try {
            Join(orders, payments);
        } catch (const OverflowException& error) {
            return std::string(error.what());
        }
        return std::string("no failure");
    };
    // With the quantity overflow earlier, the integer message wins; swapped, the decimal one does,
    // whatever slice finishes first.
    EXPECT_EQ(failureOf(true), "Arithmetic operation resulted in an overflow.");
    EXPECT_EQ(failureOf(false), "Value was either too large or too small for a Decimal.");
}

// Builds a PriceMap straight from key text, already in the lowercase "sku|size" form the map looks
// up.
PriceMap Prices(std::initializer_list<std::pair<const char*, const char*>> entries) {
    PriceMap prices;
    for (auto [key, price] : entries) prices.Add(key, Dec(price));
    return prices;
}

TEST(JoinOrdersWithPayments, SumsPaymentsAndTakesLatestAndSecondLatest) {
    CsvOrderRow line = Order("ABC1", At(2025, 3, 1), "SKU1", "M", "", std::nullopt);
    // "abc1" and " ABC1" both link to "ABC1": linking ignores case and surrounding spaces.
    PaymentRow shipped = Payment("abc1", At(2025, 3, 3), "Shipped", Dec("250"));
    shipped.Claims = Dec("10.5");
    shipped.Recovery = Dec("1");
    PaymentRow returned = Payment(" ABC1", At(2025, 3, 9), "Return", Dec("-40.00"));
    returned.Quantity.reset();
    returned.SupplierSKU = "SUP";
    // An undated payment never counts as latest here; the dated 9 March return does, and Shipped
    // is second.
    PaymentRow undated = Payment("ABC1", std::nullopt, "Undated", std::nullopt);
    undated.Quantity = 4;
    // NOPAY has no payments, so it yields no row.
    const auto rows = Join({line, Order("NOPAY", At(2025, 3, 1))}, {undated, shipped, returned});

    ASSERT_EQ(rows.size(), 1u);
    const MergedRow& row = rows[0];
    EXPECT_EQ(row.SubOrderNo, "ABC1");
    EXPECT_EQ(row.PaymentDate, At(2025, 3, 9));
    EXPECT_EQ(row.XLSX_LiveOrderStatus, "Return");
    // The supplier SKU comes from the latest payment.
    EXPECT_EQ(row.XLSX_SupplierSKU, "SUP");
    EXPECT_EQ(row.SecondLastXLSX_LiveOrderStatus, "Shipped");
    // 250 + -40.00 = 210.00, and the undated payment's absent amount adds nothing.
    EXPECT_EQ(row.XLSX_FinalSettlementAmount->ToPlainString(), "210.00");
    EXPECT_EQ(row.XLSX_Claims->ToPlainString(), "10.5");
    EXPECT_EQ(row.XLSX_Recovery, Dec("1"));
    // The returned row has no quantity and neither has the order line: it adds nothing.
    EXPECT_EQ(row.XLSX_Quantity, 5);
}

// Both A payments are undated, so only link order separates them: First counts as latest and
// Second as second-latest.
TEST(JoinOrdersWithPayments, UndatedPaymentsKeepLinkOrderAndSingleRowHasEmptySecondStatus) {
    // The payments of A interleaved with B's: each keeps its own, in link order.
    const auto rows = Join({Order("A", At(2025, 3, 1), "S", "M", "", 2), Order("B", At(2025, 3, 1), "S", "M", "", 2)},
                           {Payment("A", std::nullopt, "First", std::nullopt), Payment("B", At(2025, 3, 2), "Only", std::nullopt),
                            Payment("A", std::nullopt, "Second", std::nullopt)});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].XLSX_LiveOrderStatus, "First");
    EXPECT_EQ(rows[0].SecondLastXLSX_LiveOrderStatus, "Second");
    EXPECT_EQ(rows[0].XLSX_Quantity, 2);  // each payment's own quantity of 1
    // All amounts are absent, so the sum is zero rather than absent.
    EXPECT_EQ(rows[0].XLSX_FinalSettlementAmount, Dec("0"));
    // B has a single payment, so there is no second-latest status and it reads as empty.
    EXPECT_EQ(rows[1].SecondLastXLSX_LiveOrderStatus, "");
}

TEST(JoinOrdersWithPayments, LatestPaymentsAmongManyKeepLinkOrderOnEqualDates) {
    // Many payments of one sub-order, small and large groups alike: the latest date wins, and
    // among equal dates the payment linked first.
    for (int count : {3, 40}) {
        std::vector<PaymentRow> payments;
        for (int i = 0; i < count; ++i) {
            const bool latest = i == count / 2 || i == count - 1;
            payments.push_back(Payment("A", latest ? At(2025, 4, 1) : At(2025, 3, 1 + i % 28), latest ? "Latest" : "Other",
                                       std::nullopt));
            payments.back().RecoveryReason = Kept(std::to_string(i));
        }
        const auto rows = Join({Order("A", At(2025, 3, 1))}, payments);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].XLSX_RecoveryReason, Kept(std::to_string(count / 2))) << count;
        // The other payment sharing the latest date supplies the second-latest status.
        EXPECT_EQ(rows[0].SecondLastXLSX_LiveOrderStatus, "Latest") << count;
    }
}

TEST(BuildPriceMap, SkipsBlankSkusAndKeepsFirstOfEachKey) {
    // " " is blank and skipped; "ABC "/"M" and "abc"/" m" both become "abc|m", so the later 200 is
    // dropped; an absent size gives "abc|".
    const PriceMap prices = BuildPriceMap(
        {{" ", "M", Dec("1")}, {"ABC ", "M", Dec("100")}, {"abc", " m", Dec("200")}, {"abc", std::nullopt, Dec("90")}});
    ASSERT_EQ(prices.Size(), 2u);
    EXPECT_EQ(*prices.Find("abc|m"), Dec("100"));
    EXPECT_EQ(*prices.Find("abc|"), Dec("90"));
}

TEST(FindMissingPriceCombinations, ExactKeyOnlyDistinctInOrder) {
    const PriceMap prices = Prices({{"abc|m", "100"}, {"abc|", "90"}});
    RowPrices rowPrices(prices, Parser);
    auto row = [](std::optional<std::string> csvSku, std::optional<std::string> supplierSku,
                  std::optional<std::string> size) {
        MergedRow r;
        r.CSV_SKU = Kept(csvSku);
        r.XLSX_SupplierSKU = Kept(supplierSku);
        r.CSV_Size = Kept(size);
        return r;
    };
    // "ABC"/"L" is reported even though "abc|" exists, so only the exact key counts; an absent
    // order SKU falls to the supplier SKU ("Sup|XL"); the repeat "ABC|L" is listed once; keys keep
    // the row's own case.
    const auto missing = FindMissingPriceCombinations(
        {row(" ABC", "X", "M "), row("ABC", "X", "L"), row(std::nullopt, "Sup", "XL"), row("", "NOPRICE", "M"),
         row("ABC", "X", "L"), row("abc", "X", std::nullopt), row("Other", "X", std::nullopt)},
        rowPrices);
    EXPECT_EQ(missing, (std::vector<std::string>{"ABC|L", "Sup|XL", "Other|"}));
}

// The first rule that applies wins: trimmed recovery reason, then claims, then trimmed
// second-latest status, then trimmed order reason, else "Unknown"; claims of 150 give "Product
// Claims" while 0 and -3 do not.
TEST(DeriveStatus, AppliesRulesInOrder) {
    struct Case {
        std::optional<std::string> RecoveryReason;
        std::optional<Decimal> Claims;
        std::optional<std::string> SecondLast;
        std::optional<std::string> OrderReason;
        std::string Expected;
    };
    const Case cases[] = {
        {" Lost in transit ", Dec("5"), "Shipped", "Return", "Lost in transit"},
        {" ", Dec("150"), "Shipped", "Return", "Product Claims"},
        {"", Dec("0"), " Shipped ", "Return", "Shipped"},
        {std::nullopt, Dec("-3"), "", " Return ", "Return"},
        {"", Dec("0"), "", "  ", "Unknown"},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "Unknown"},
    };
    for (const Case& c : cases) {
        MergedRow row;
        row.XLSX_RecoveryReason = Kept(c.RecoveryReason);
        row.XLSX_Claims = c.Claims;
        row.SecondLastXLSX_LiveOrderStatus = Kept(c.SecondLast);
        row.CSV_ReasonForCreditEntry = Kept(c.OrderReason);
        EXPECT_EQ(DeriveStatus(row), c.Expected);
    }
}

// Builds a row as the join leaves it: size M, zero claims, blank recovery reason and second
// status, payment quantity 3.
MergedRow Linked(std::optional<std::string> csvSku, std::optional<std::string> supplierSku, std::optional<int> csvQuantity,
                 std::optional<std::string> status, const char* settlement) {
    MergedRow row;
    row.CSV_SKU = Kept(csvSku);
    row.CSV_Size = "M";
    row.CSV_Quantity = csvQuantity;
    row.XLSX_SupplierSKU = Kept(supplierSku);
    row.XLSX_LiveOrderStatus = Kept(status);
    row.XLSX_RecoveryReason = "";
    row.XLSX_Claims = Dec("0");
    row.XLSX_Quantity = 3;
    row.XLSX_FinalSettlementAmount = Dec(settlement);
    row.SecondLastXLSX_LiveOrderStatus = "";
    return row;
}

TEST(CompleteLinkedRow, PricesCostsAndProfits) {
    const PriceMap prices = Prices({{"abc|m", "150.50"}, {"sup|m", "70"}, {"only|l", "11"}});
    RowPrices rowPrices(prices, Parser);
    struct Case {
        const char* Name;
        MergedRow Row;
        std::optional<std::string> Price;
        std::string Cost;
        std::string Profit;
        std::string Status;
    };
    // Worked examples: 150.50 × 2 = 301.00 and 500 - 301.00 = 199.00; with no order quantity the
    // payment's 3 gives 451.50; "ONLY" size M takes the SKU's only price, the L one; no price
    // gives zero cost and profit equal to the settlement.
    const Case cases[] = {
        {"exact price times quantity", Linked("ABC", "X", 2, "Delivered", "500"), "150.50", "301.00", "199.00", "Delivered"},
        {"order SKU absent uses supplier SKU", Linked(std::nullopt, "ABC", 1, "Delivered", "200"), "150.50", "150.50",
         "49.50", "Delivered"},
        {"order SKU empty falls back to supplier SKU", Linked("", "SUP", 1, "Delivered", "100"), "70", "70", "30",
         "Delivered"},
        {"no price anywhere", Linked("", "NOPE", 2, "Delivered", "100"), std::nullopt, "0", "100", "Delivered"},
        {"first size of the SKU", Linked("ONLY", "", 1, "Delivered", "20"), "11", "11", "9", "Delivered"},
        {"payment quantity when the order has none", Linked("ABC", "X", std::nullopt, "Delivered", "0"), "150.50",
         "451.50", "-451.50", "Delivered"},
        {"zero-cost status", Linked("ABC", "X", 2, "Return", "-40"), "0", "0", "-40", "Return"},
        {"blank status derived, cost kept", Linked("ABC", "X", 1, "  ", "10"), "150.50", "150.50", "-140.50", "Unknown"},
        {"untrimmed RTO keeps cost", Linked("ABC", "X", 1, "RTO ", "0"), "150.50", "150.50", "-150.50", "RTO "},
    };
    for (const Case& c : cases) {
        MergedRow row = c.Row;
        CompleteLinkedRow(row, rowPrices);
        ASSERT_EQ(row.ProductPrice.has_value(), c.Price.has_value()) << c.Name;
        if (c.Price) {
            EXPECT_EQ(row.ProductPrice->ToPlainString(), *c.Price) << c.Name;
        }
        EXPECT_EQ(row.ProductCost.ToPlainString(), c.Cost) << c.Name;
        EXPECT_EQ(row.Profit.ToPlainString(), c.Profit) << c.Name;
        EXPECT_EQ(row.XLSX_LiveOrderStatus, c.Status) << c.Name;
    }
}

// Enough rows to be handled in slices side by side: every row completed as when alone, and the
// missing combinations in the order of their first row, however the slices split them.
TEST(CompleteLinkedRows, ManyRowsInSlicesAsOneByOne) {
    const PriceMap prices = Prices({{"abc|m", "150.50"}, {"sup|m", "70"}});
    RowPrices rowPrices(prices, Parser);
    const char* skus[] = {"ABC", "", "NEW1", "abc "};
    std::vector<MergedRow> rows;
    for (int i = 0; i < 20000; ++i)
        rows.push_back(Linked(i == 19990 ? "LAST" : i >= 12000 && i % 4 == 0 ? "LATE" : skus[i % 4], i % 3 ? "SUP" : "X", i % 5, i % 7 ? "Delivered" : "",
                              i % 2 ? "10.5" : "-3"));
    // The keys appear in the order of their first row: NEW1 at row 2, LATE at 12000, LAST at
    // 19990.
    EXPECT_EQ(FindMissingPriceCombinations(rows, rowPrices), (std::vector<std::string>{"NEW1|M", "LATE|M", "LAST|M"}));
    ReportRows completed = rows;
    CompleteLinkedRows(completed, rowPrices);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Each row completed alone is the reference for the batch result.
        CompleteLinkedRow(rows[i], rowPrices);
        ASSERT_EQ(completed[i].Profit.ToPlainString(), rows[i].Profit.ToPlainString()) << i;
        ASSERT_EQ(completed[i].XLSX_LiveOrderStatus, rows[i].XLSX_LiveOrderStatus) << i;
    }
    // A cost too large for any amount, in a late slice.
    const PriceMap huge = Prices({{"abc|m", "79228162514264337593543950335"}, {"sup|m", "1"}});
    // Row 15000 is made to cost 2 × the huge price, which must overflow inside a late slice and
    // still surface from the batch call.
    rows[15000].CSV_SKU = "ABC";
    rows[15000].CSV_Quantity = 2;
    ReportRows tooLarge = rows;
    EXPECT_THROW(CompleteLinkedRows(tooLarge, RowPrices(huge, Parser)), OverflowException);
}

TEST(CompleteLinkedRow, CancelledLostKeepsCost) {
    const PriceMap prices = Prices({{"abc|m", "100"}});
    RowPrices rowPrices(prices, Parser);
    // Cancelled with reason LOST keeps the product cost: profit is 0 - 100.
    MergedRow lost = Linked("ABC", "X", 1, "Cancelled", "0");
    lost.CSV_ReasonForCreditEntry = "LOST";
    CompleteLinkedRow(lost, rowPrices);
    EXPECT_EQ(lost.ProductCost, Dec("100"));
    EXPECT_EQ(lost.Profit, Dec("-100"));
    // Without that reason, a cancelled row has zero price and cost.
    MergedRow other = Linked("ABC", "X", 1, "Cancelled", "0");
    CompleteLinkedRow(other, rowPrices);
    EXPECT_EQ(other.ProductCost, Dec("0"));
    EXPECT_EQ(other.ProductPrice, Dec("0"));
}

TEST(MakeRtoLockedRow, CostsTheProductWithoutSettlement) {
    const PriceMap prices = Prices({{"abc|", "200"}});
    RowPrices rowPrices(prices, Parser);
    // The order's SKU becomes the supplier SKU, and cost is the price times quantity 1 with no
    // settlement, so profit is -200.
    const MergedRow row = MakeRtoLockedRow(Order("R1", At(2025, 3, 1), "ABC", "M", "RTO_LOCKED", 1), rowPrices);
    EXPECT_EQ(row.XLSX_LiveOrderStatus, "RTO_LOCKED");
    EXPECT_EQ(row.XLSX_SupplierSKU, "ABC");
    EXPECT_EQ(row.ProductPrice, Dec("200"));
    EXPECT_EQ(row.ProductCost, Dec("200"));
    EXPECT_EQ(row.FinalSettlementAmount, Dec("0"));
    EXPECT_EQ(row.Profit, Dec("-200"));
    EXPECT_FALSE(row.PaymentDate);
    EXPECT_FALSE(row.SecondLastXLSX_LiveOrderStatus);

    // An unpriced RTO row costs nothing, yet its quantity used still comes from the order.
    const MergedRow unpriced = MakeRtoLockedRow(Order("R2", At(2025, 3, 1), "NEW", "M", "RTO_LOCKED", 2), rowPrices);
    EXPECT_EQ(unpriced.ProductPrice, Dec("0"));
    EXPECT_EQ(unpriced.Profit, Dec("0"));
    EXPECT_EQ(unpriced.QuantityUsed, 2);
}

TEST(MakeAffiliateFeeRow, SettlementIsTheProfit) {
    // An affiliate fee row takes its status from the recovery reason, and its settlement of -15 is
    // the whole profit.
    PaymentRow fee = Payment("A1", At(2025, 3, 5), "Delivered", Dec("-15"));
    fee.RecoveryReason = "Affiliate Fee";
    fee.Quantity = 2;
    const MergedRow row = MakeAffiliateFeeRow(fee);
    EXPECT_EQ(row.XLSX_LiveOrderStatus, "Affiliate Fee");
    EXPECT_EQ(row.CSV_ReasonForCreditEntry, "Other");
    EXPECT_EQ(row.CSV_SKU, "");
    EXPECT_EQ(row.CSV_Quantity, 0);
    EXPECT_EQ(row.ProductCost, Dec("0"));
    EXPECT_EQ(row.Profit, Dec("-15"));
    EXPECT_EQ(row.QuantityUsed, 2);
    EXPECT_EQ(row.PaymentDate, At(2025, 3, 5));
}

}  // namespace
