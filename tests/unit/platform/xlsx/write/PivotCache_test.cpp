#include "platform/xlsx/write/PivotCache.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Error.h"
#include "platform/TaskPool.h"
#include "platform/xlsx/write/PivotCacheFeed.h"

namespace {

using Xlsx::PivotCache;

// An item first seen as a lasting text views that very text, passed directly or through a feed's
// batch; an item first seen as any other text is the cache's own copy, so the cell's buffer may be
// reused at once. Later spellings of an item change nothing.
TEST(PivotCache, ViewsLastingTextsAndCopiesOthers) {
    const std::string lasting = "SO-1", batched = "SO-2";
    std::string passing = "2025-01-01";
    PivotCache cache(1, "Data");
    cache.ObserveText(1, 1, "Order");
    cache.ObserveText(1, 2, "Date");
    cache.ObserveRowEnd(1);
    cache.ObserveText(2, 1, lasting, PivotCache::TextHash(lasting), true);
    cache.ObserveText(2, 2, passing);
    cache.ObserveRowEnd(2);
    Xlsx::PivotCacheFeed::Batch batch;
    batch.Text(3, 1, batched, true);
    batch.Text(3, 2, passing);
    batch.RowEnd(3);
    batch.Text(4, 1, "so-1", true);
    batch.RowEnd(4);
    batch.PassTo(cache);
    passing.assign("XXXX-XX-XX");

    const auto& orders = cache.Fields()[0].Items;
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].data(), lasting.data());
    EXPECT_EQ(orders[1].data(), batched.data());
    const auto& dates = cache.Fields()[1].Items;
    ASSERT_EQ(dates.size(), 2u);
    EXPECT_EQ(dates[0], "2025-01-01");
    EXPECT_EQ(dates[1], "");  // row 4's missing date: the blank item
    EXPECT_EQ(cache.Fields()[1].BlankItem, 1u);
}

// Once the feed has passed on the source's last row the cache drops its item look-up: what it
// learnt stays, and a cell observed afterwards is refused rather than added as a new item.
TEST(PivotCache, EndsItsSourceWhenTheFeedFinishes) {
    PivotCache cache(1, "Data");
    TaskPool pool(2);
    {
        Xlsx::PivotCacheFeed feed(cache, &pool);
        feed.Text(1, 1, "Sku");
        feed.RowEnd(1);
        for (uint32_t row = 2; row < 10000; ++row) {
            feed.Text(row, 1, row % 2 ? "b" : "A");
            feed.RowEnd(row);
        }
        feed.Finish();
    }
    EXPECT_EQ(cache.LastRow(), 9999u);
    ASSERT_EQ(cache.Fields()[0].Items.size(), 2u);
    EXPECT_EQ(cache.SortedItems(0), (std::vector<uint32_t>{0, 1}));
    EXPECT_THROW(cache.ObserveText(10000, 1, "A"), InvalidOperationException);
    EXPECT_THROW(cache.ObserveRowEnd(10000), InvalidOperationException);
    EXPECT_EQ(cache.Fields()[0].Items.size(), 2u);
}

}  // namespace
