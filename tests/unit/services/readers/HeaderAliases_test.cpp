#include "services/readers/HeaderAliases.h"

#include <gtest/gtest.h>

namespace {

const std::vector<std::string_view> SubOrderAliases{"Sub Order No", "SubOrderNo", "sub order no", "sub order"};

// The two ways differ only where two headers both match: then the orders exports go by the aliases'
// order and the worksheets by the columns'. An exact match outranks a contained one in both.
TEST(HeaderAliasesTest, TheTwoOrdersOfPrecedence) {
    const struct {
        std::vector<std::string_view> Headers;
        std::optional<std::size_t> ByAlias, ByColumn;
    } cases[] = {
        {{"sub order", "Sub Order No"}, 1, 0},          // both exact: first alias vs leftmost column
        {{"Sub Order No", "sub order"}, 0, 0},
        {{"Sub Order Number", "SUBORDERNO"}, 1, 1},     // exact outranks contained, whatever the order
        {{"x", "Old Sub Order No", "sub order id"}, 1, 1},  // contained only: first alias, then leftmost
        {{"", "Order"}, std::nullopt, std::nullopt},   // an empty header never matches
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HeaderAliases::ByAliasOrder(c.Headers, SubOrderAliases), c.ByAlias) << c.Headers.size();
        EXPECT_EQ(HeaderAliases::ByColumnOrder(c.Headers, SubOrderAliases), c.ByColumn) << c.Headers.size();
    }
}

}  // namespace
