#include "services/domain/ReportRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Error.h"
#include "services/RowBuilders.h"
#include "services/operations/OrderMerge.h"

namespace {

const DataParsingService Parser;

// The order lines and payments of a run, joined as the run joins them; the RTO_LOCKED lines and
// affiliate fees are appended after pricing, as the run appends them.
struct JoinedRun {
    OrderLines Lines;
    LinkedPayments Payments;
    ReportRows Rows;

    JoinedRun(std::vector<CsvOrderRow> orders, std::vector<PaymentRow> payments) {
        SubOrderKeys keys;
        Lines = MakeOrderLines(std::move(orders), At(2025, 1, 1), At(2025, 12, 31), keys);
        const std::vector<uint32_t> ids = keys.IdsOf(payments);
        Payments = LinkPayments(Lines, std::move(payments), ids, keys);
        Rows = JoinOrdersWithPayments(Lines, Payments, keys.Count());
    }

    void Price(const PriceMap& prices) {
        RowPrices rowPrices(prices, Parser);
        CompleteLinkedRows(Rows, rowPrices);
        for (const CsvOrderRow& line : Lines.RtoLockedLines) Rows.push_back(MakeRtoLockedRow(line, rowPrices));
        for (const PaymentRow& fee : Payments.AffiliateFeeRows) Rows.push_back(MakeAffiliateFeeRow(fee));
    }
};

PriceMap Prices(std::initializer_list<std::pair<const char*, const char*>> entries) {
    PriceMap prices;
    for (auto [key, price] : entries) prices.Add(key, Dec(price));
    return prices;
}

PaymentRow Paid(const char* subOrder, std::optional<DateTime> date, TextRef status, const char* settlement) {
    return Payment(subOrder, date, status, Dec(settlement));
}

// Every kind of group, read back row by row once priced: what the join and pricing make of each,
// in order-line order, then the RTO_LOCKED line and the affiliate fee.
TEST(ReportRows, JoinedRowsReadBackAsJoinedAndPricedThenRowsHeldWhole) {
    PaymentRow recovered = Paid("BLANK", At(2025, 3, 4), "", "5");
    recovered.RecoveryReason = Kept(" Courier lost ");
    PaymentRow fee = Paid("FEE", At(2025, 3, 6), "Delivered", "-15");
    fee.RecoveryReason = "Affiliate Fee";
    JoinedRun run({Order("ONE", At(2025, 3, 1), "ABC", "M", "", 2), Order("MANY", At(2025, 3, 2), "ABC", "M", "", std::nullopt),
             Order("UNPAID", At(2025, 3, 2)), Order("BLANK", At(2025, 3, 3), "ABC", "L"),
             Order("NOPRICE", At(2025, 3, 3), "NEW", "M"), Order("LOCKED", At(2025, 3, 4), "ABC", "M", "RTO_LOCKED", 3),
             Order("FEE", At(2025, 3, 5), "ABC", "M"), Order("TIE", At(2025, 3, 5), "ABC", "M")},
            {Paid("MANY", At(2025, 3, 3), "Shipped", "250"), Paid("ONE", At(2025, 3, 8), "Delivered", "300"),
             Paid("MANY", At(2025, 3, 9), "Return", "-40.00"), Paid("MANY", std::nullopt, "Undated", "0"),
             Paid("MANY", At(2025, 3, 9), "Return later linked", "1"), recovered,
             Paid("NOPRICE", At(2025, 3, 5), "Delivered", "80"), fee, Paid("TIE", At(2025, 3, 5), "Packed", "1"),
             Paid("TIE", At(2025, 3, 9), "Delivered", "2"), Paid("TIE", At(2025, 3, 5), "Packed later linked", "3")});
    ASSERT_EQ(run.Rows.size(), 5u);  // before pricing: the joined rows only
    EXPECT_EQ(run.Rows[1].XLSX_LiveOrderStatus, "Return");
    EXPECT_FALSE(run.Rows[1].ProductPrice);
    run.Price(Prices({{"abc|m", "100"}, {"abc|", "90"}}));

    struct Expected {
        const char* SubOrder;
        const char* Status;
        const char* SecondStatus;  // nullptr: absent
        std::optional<const char*> Price;
        int Quantity;
        const char* Settlement;
        const char* Cost;
        const char* Profit;
    };
    const Expected expected[] = {
        {"ONE", "Delivered", "", "100", 2, "300", "200", "100"},
        // Latest first, the one linked first among equal dates; undated payments are the earliest.
        // "Return" costs nothing.
        {"MANY", "Return", "Return later linked", "0", 4, "211.00", "0", "211.00"},
        // No status: the trimmed recovery reason; no exact price: the SKU's price without size.
        {"BLANK", "Courier lost", "", "90", 1, "5", "90", "-85"},
        {"NOPRICE", "Delivered", "", std::nullopt, 1, "80", "0", "80"},
        // The second latest too is the one linked first among equal dates.
        {"TIE", "Delivered", "Packed", "100", 1, "6", "100", "-94"},
        {"LOCKED", "RTO_LOCKED", nullptr, "100", 3, "0", "300", "-300"},
        {"FEE", "Affiliate Fee", nullptr, "0", 1, "-15", "0", "-15"},
    };
    ASSERT_EQ(run.Rows.size(), std::size(expected));
    size_t index = 0;
    for (const MergedRow& row : run.Rows) {
        const Expected& want = expected[index];
        SCOPED_TRACE(want.SubOrder);
        EXPECT_EQ(row.SubOrderNo, want.SubOrder);
        EXPECT_EQ(row.XLSX_LiveOrderStatus, want.Status);
        EXPECT_EQ(row.SecondLastXLSX_LiveOrderStatus, want.SecondStatus ? TextRef(want.SecondStatus) : TextRef());
        EXPECT_EQ(row.ProductPrice, want.Price ? OptionalAmount(Dec(*want.Price)) : OptionalAmount());
        EXPECT_EQ(row.QuantityUsed, want.Quantity);
        EXPECT_EQ(row.FinalSettlementAmount.ToPlainString(), want.Settlement);
        EXPECT_EQ(row.ProductCost.ToPlainString(), Dec(want.Cost).ToPlainString());
        EXPECT_EQ(row.Profit.ToPlainString(), Dec(want.Profit).ToPlainString());
        EXPECT_EQ(run.Rows[index].Profit.ToPlainString(), row.Profit.ToPlainString());  // by index as by iteration
        ++index;
    }

    // A copy reads the same rows after the original has gone.
    const ReportRows copy = [&] {
        ReportRows moved = std::move(run.Rows);
        return ReportRows(moved);
    }();
    EXPECT_EQ(copy[1].SecondLastXLSX_LiveOrderStatus, "Return later linked");
    EXPECT_EQ(copy[6].SubOrderNo, "FEE");
}

// Enough rows to be priced in slices side by side: each joined row reads back its own price
// (prices 1.5, 1.50 and 1.500 are three prices: a row shows its price's scale), or none.
TEST(ReportRows, RowsPricedInSlicesKeepTheirOwnPrices) {
    constexpr int LineCount = 40000;
    std::vector<CsvOrderRow> orders;
    std::vector<PaymentRow> payments;
    for (int i = 0; i < LineCount; ++i) {
        const TextRef number = Kept("S" + std::to_string(i));
        orders.push_back(Order(number, At(2025, 3, 1), Kept("P" + std::to_string(i % 50)), "M"));
        payments.push_back(Payment(number, At(2025, 4, 1), "Delivered", Dec("10")));
    }
    JoinedRun run(orders, payments);
    PriceMap prices;
    const auto priceText = [](int product) { return "1.5" + std::string(product % 3, '0'); };
    for (int product = 0; product < 40; ++product) prices.Add("p" + std::to_string(product) + "|m", Dec(priceText(product).c_str()));
    run.Price(prices);
    ASSERT_EQ(run.Rows.size(), static_cast<size_t>(LineCount));
    for (int i = 0; i < LineCount; ++i) {
        const MergedRow row = run.Rows[i];
        if (i % 50 >= 40) {
            ASSERT_FALSE(row.ProductPrice) << i;
            continue;
        }
        ASSERT_EQ(row.ProductPrice->ToPlainString(), priceText(i % 50)) << i;
        ASSERT_EQ(row.Profit.ToPlainString(), (Dec("10") - Dec(priceText(i % 50).c_str())).ToPlainString()) << i;
    }
}

// A cost too large for any amount on a joined row fails pricing with the failure completing that
// row alone raises.
TEST(ReportRows, PricingAJoinedRowThatOverflowsFailsAsTheRowAlone) {
    JoinedRun run({Order("A", At(2025, 3, 1), "ABC", "M", "", 2)}, {Paid("A", At(2025, 3, 2), "Delivered", "1")});
    const PriceMap huge = Prices({{"abc|m", "79228162514264337593543950335"}});
    RowPrices rowPrices(huge, Parser);
    MergedRow alone = run.Rows[0];
    std::string aloneFailure, joinedFailure;
    try {
        CompleteLinkedRow(alone, rowPrices);
    } catch (const OverflowException& failure) {
        aloneFailure = failure.what();
    }
    try {
        CompleteLinkedRows(run.Rows, rowPrices);
    } catch (const OverflowException& failure) {
        joinedFailure = failure.what();
    }
    EXPECT_EQ(aloneFailure, "Value was either too large or too small for a Decimal.");
    EXPECT_EQ(joinedFailure, aloneFailure);
}

}  // namespace
