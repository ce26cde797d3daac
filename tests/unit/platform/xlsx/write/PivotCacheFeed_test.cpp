#include "platform/xlsx/write/PivotCacheFeed.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/TaskPool.h"
#include "platform/xlsx/write/PivotCache.h"

namespace {

using Xlsx::PivotCache;

// Passes the same rows to a cache through a feed and to another one directly: a header row, then
// more rows than several batches hold, with texts in two spellings, rows with missing cells and
// skipped (blank) rows. Whatever batches the feed cuts, the two caches must end up identical.
TEST(PivotCacheFeed, LeavesTheCacheAsPassingEveryCellDirectlyDoes) {
    for (size_t threads : {0u, 3u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        TaskPool pool(threads);
        PivotCache fed(1, "Data");
        PivotCache direct(2, "Data");
        {
            Xlsx::PivotCacheFeed feed(fed, &pool);
            const auto text = [&](uint32_t row, uint32_t column, const std::string& value) {
                feed.Text(row, column, value);
                direct.ObserveText(row, column, value);
            };
            const auto number = [&](uint32_t row, uint32_t column, double value) {
                feed.Number(row, column, value);
                direct.ObserveNumber(row, column, value);
            };
            const auto rowEnd = [&](uint32_t row) {
                feed.RowEnd(row);
                direct.ObserveRowEnd(row);
            };
            text(1, 1, "Order");
            text(1, 2, "Sku");
            text(1, 3, "Amount");
            rowEnd(1);
            for (uint32_t row = 2; row < 20000; ++row) {
                if (row % 997 == 0) continue;  // a blank row
                text(row, 1, std::to_string(row % 7001));
                if (row % 5 != 0) text(row, 2, (row % 2 ? "Kurta-" : "KURTA-") + std::to_string(row % 13));
                if (row % 3 == 0) number(row, 3, row * 0.25);
                rowEnd(row);
            }
            feed.Finish();
        }
        ASSERT_EQ(fed.Fields().size(), direct.Fields().size());
        EXPECT_EQ(fed.LastRow(), direct.LastRow());
        for (size_t i = 0; i < fed.Fields().size(); ++i) {
            const PivotCache::Field& a = fed.Fields()[i];
            const PivotCache::Field& b = direct.Fields()[i];
            EXPECT_EQ(a.Name, b.Name);
            EXPECT_EQ(a.Items, b.Items) << "field " << i;
            EXPECT_EQ(a.BlankItem, b.BlankItem);
            EXPECT_EQ(std::make_tuple(a.HasText, a.HasNumber, a.HasBlank, a.AllIntegers, a.Min, a.Max),
                      std::make_tuple(b.HasText, b.HasNumber, b.HasBlank, b.AllIntegers, b.Min, b.Max));
        }
        EXPECT_EQ(fed.Fields()[0].Items.size(), 7001u + 1);  // every remainder once, and the blank
        EXPECT_EQ(fed.Fields()[1].Items.size(), 13u + 1);    // both spellings one item
        EXPECT_EQ(fed.Fields()[1].Items[0], "KURTA-2");      // the first spelling kept
    }
}

}  // namespace
