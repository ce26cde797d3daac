#include "services/report/ProductIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ParallelFold.h"

namespace {

// Products are told apart by their texts, not by where the texts are kept.
TEST(ProductIndex, NumbersProductsInFirstSeenOrderByTheirTexts) {
    const std::string skuA = "KURTI-1", skuACopy = "KURTI-1", sizeM = "M", sizeMCopy = "M";
    ProductIndex index;
    EXPECT_EQ(index.Of(skuA, sizeM), 0u);
    EXPECT_EQ(index.Of("KURTI-1", "L"), 1u);
    EXPECT_EQ(index.Of("kurti-1", "M"), 2u);
    EXPECT_EQ(index.Of("KURTI-1M", ""), 3u);
    EXPECT_EQ(index.Of(skuACopy, sizeMCopy), 0u);
    EXPECT_EQ(index.Of("KURTI-1", "L"), 1u);
    ASSERT_EQ(index.Count(), 4u);
    EXPECT_EQ(index[3].Sku, "KURTI-1M");
    EXPECT_EQ(index[3].Size, "");
}

// Many products, most first seen in a later slice: slices' indexes merged in order number them as
// one index given every row in order does, on any pool.
TEST(ProductIndex, SlicesMergedInOrderNumberAsOneIndex) {
    struct Seen {
        ProductIndex Index;
        void Merge(const Seen& later) {
            for (std::size_t i = 0; i < later.Index.Count(); ++i) Index.Of(later.Index[i]);
        }
    };
    std::vector<std::string> skus;
    for (int i = 0; i < 60000; ++i) skus.push_back("SKU-" + std::to_string((i * 7919) % 5003 * (1 + i / 30000)));
    const auto sizeOf = [](const std::string& sku) { return sku.size() % 2 ? "M" : "L"; };
    ProductIndex oneByOne;
    for (const std::string& sku : skus) oneByOne.Of(sku, sizeOf(sku));
    for (std::size_t helpers : {0, 4}) {
        TaskPool pool(helpers);
        const Seen folded = ParallelFold<Seen>(skus, [&](Seen& seen, const std::string& sku) { seen.Index.Of(sku, sizeOf(sku)); }, pool);
        ASSERT_EQ(folded.Index.Count(), oneByOne.Count()) << helpers << " helpers";
        for (std::size_t i = 0; i < oneByOne.Count(); ++i) {
            ASSERT_EQ(folded.Index[i].Sku, oneByOne[i].Sku) << i;
            ASSERT_EQ(folded.Index[i].Size, oneByOne[i].Size) << i;
        }
    }
}

}  // namespace
