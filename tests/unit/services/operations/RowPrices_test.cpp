#include "services/operations/RowPrices.h"

#include <gtest/gtest.h>

#include "services/RowBuilders.h"

namespace {

TEST(RowPrices, EachPairAnswersAsTheParserDoesHoweverOftenAsked) {
    PriceMap prices;
    prices.Add("a|bc", Dec("1"));
    prices.Add("ab|c", Dec("2"));
    prices.Add("sku|m", Dec("3"));
    const DataParsingService parser;
    RowPrices rowPrices(prices, parser);
    struct Case {
        const char* Sku;
        const char* Size;
        std::optional<const char*> Price;
        bool Exact;
    };
    // Pairs whose texts join alike ("a" "bc", "ab" "c") stay apart; spellings that normalise
    // alike find the same price; a fallback price is found but is no exact key.
    const Case cases[] = {
        {"a", "bc", "1", true},         {"ab", "c", "2", true},    {"SKU ", " M", "3", true},
        {"sku", "m", "3", true},        {"sku", "XL", "3", false}, {"sku", "", "3", false},
        {"none", "m", std::nullopt, false}, {" ", "m", std::nullopt, false},
    };
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            const std::optional<Decimal> price = rowPrices.Find(c.Sku, c.Size);
            ASSERT_EQ(price, parser.TryFindPrice(prices, std::string_view(c.Sku), std::string_view(c.Size)));
            EXPECT_EQ(price, c.Price ? std::optional<Decimal>(Dec(*c.Price)) : std::nullopt) << c.Sku << "|" << c.Size;
            EXPECT_EQ(rowPrices.HasExactKey(c.Sku, c.Size), c.Exact) << c.Sku << "|" << c.Size;
        }
    }
}

}  // namespace
