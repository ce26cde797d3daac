#include "services/domain/OrderFreeSum.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "services/RowBuilders.h"

namespace {

struct ProfitTotal {
    Decimal Profit;
    void Merge(const ProfitTotal& later) { Profit += later.Profit; }
};

void AddProfit(ProfitTotal& total, const MergedRow& row) { total.Profit += row.Profit; }

// 30000 rows of `small` profit, a `big` one first and a `later` pair in the last slice.
std::vector<MergedRow> Rows(const char* big, const char* small, const char* later) {
    std::vector<MergedRow> rows(30000);
    for (MergedRow& row : rows) row.Profit = Dec(small);
    rows[0].Profit = Dec(big);
    rows[20000].Profit = Dec(later);
    rows[20001].Profit = Decimal() - Dec(later);
    return rows;
}

std::string Outcome(const std::function<ProfitTotal()>& sum) {
    try {
        return sum().Profit.ToPlainString();
    } catch (const OverflowException& error) {
        return error.what();
    }
}

// Beyond the bound, slices would round or overflow differently from row order; the sum then is the
// row-order one, failure included. Summed in plain slices the same rows give another outcome.
TEST(OrderFreeSum, RowsBeyondTheBoundAreSummedInRowOrder) {
    const struct {
        const char* Name;
        std::vector<MergedRow> Rows;
    } cases[] = {
        // Adding 0.01 to it rounds the sum back to it.
        {"rounding", Rows("79228162514264337593500000000", "0.01", "0")},
        {"overflow", Rows("79228162514264337593543950335", "0", "1")},
    };
    TaskPool pool(3);
    for (const auto& c : cases) {
        const std::string rowOrder = Outcome([&] {
            ProfitTotal total;
            for (const MergedRow& row : c.Rows) AddProfit(total, row);
            return total;
        });
        EXPECT_EQ(Outcome([&] { return OrderFreeSum::SumRows<ProfitTotal>(c.Rows, OrderFreeSum::AmountsFit, AddProfit, pool); }),
                  rowOrder)
            << c.Name;
        EXPECT_NE(Outcome([&] { return ParallelFold<ProfitTotal>(c.Rows, AddProfit, pool); }), rowOrder) << c.Name;
    }
}

TEST(OrderFreeSum, IntShareKeepsEveryGroupingOfCountAndQuantitiesAnInt) {
    EXPECT_EQ(OrderFreeSum::IntShare(0), 2147483647);
    EXPECT_EQ(OrderFreeSum::IntShare(30000), 2147483647 / 30000);
    EXPECT_EQ(OrderFreeSum::IntShare(2147483647), 1);
    EXPECT_EQ(OrderFreeSum::IntShare(size_t{2147483648}), -1);
}

}  // namespace
