/*
 * Checks that DetailRowOrder::Sort returns row indexes ordered by the status's detail rank, then
 * by order date with absent dates first, keeping input order among equal keys. The first test
 * fixes the order for a small mix of statuses and dates. The second builds 120000 rows on few keys
 * and compares the pool's sort, with no helpers and with four, against std::stable_sort on the
 * same key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "services/domain/OrderStatus.h"

#include "services/report/DetailRowOrder.h"
#include "services/RowBuilders.h"

namespace {

// Only the sub-order number, status and date are set; the first test reads the id back to name
// each row.
MergedRow Row(const std::string& id, std::optional<std::string> status, std::optional<DateTime> date) {
    MergedRow row;
    row.SubOrderNo = Kept(id);
    row.XLSX_LiveOrderStatus = Kept(status);
    row.OrderDate = date;
    return row;
}

// The result of FromParts is dereferenced unchecked, so the day and hour must form a real date in
// March 2024.
DateTime Day(int day, int hour = 0) { return *DateTime::FromParts(2024, 3, day, hour); }

// Maps the sorted indexes back to sub-order numbers, dereferencing SubOrderNo, so every row given
// here needs one.
std::vector<std::string> SortedIds(const std::vector<MergedRow>& rows) {
    std::vector<std::string> ids;
    for (std::size_t i : DetailRowOrder::Sort(rows)) ids.emplace_back(*rows[i].SubOrderNo);
    return ids;
}

}  // namespace

// Delivered is matched whatever its case, and its dateless row comes first; del-3-a stays before
// del-3-b because they tie on both rank and date.
TEST(ReportDetailRowOrder, SortsByRankThenDateAbsentDateFirstAndStable) {
    const std::vector<MergedRow> rows = {
        Row("lost-5", "Lost", Day(5)),
        Row("ret-2", "return", Day(2)),
        Row("del-9", "Delivered", Day(9)),
        Row("none-1", std::nullopt, Day(1)),
        Row("del-nodate", "DELIVERED", std::nullopt),
        Row("dam-3", "Damaged", Day(3)),
        Row("del-3-late", "Delivered", Day(3, 18)),
        Row("del-3-a", "delivered", Day(3)),
        Row("del-3-b", "Delivered", Day(3)),
        Row("space-1", " Delivered", Day(1)),
        Row("empty-nodate", "", std::nullopt),
        Row("oth-1", "Others", Day(1)),
    };
    // Unranked statuses (absent, empty, leading space, Lost, Damaged) form one last block by date.
    const std::vector<std::string> expected = {
        "del-nodate", "del-3-a", "del-3-b", "del-3-late", "del-9", "ret-2", "oth-1",
        "empty-nodate", "none-1", "space-1", "dam-3", "lost-5",
    };
    EXPECT_EQ(SortedIds(rows), expected);
}

// Many rows on few keys, so that equal keys fall on both sides of every slice the pool sorts.
TEST(ReportDetailRowOrder, ManyEqualKeysKeepTheirOrderOnAnyPool) {
    const std::vector<std::optional<std::string>> statuses = {"Delivered", "return", std::nullopt, "Lost", "RTO_LOCKED"};
    std::vector<MergedRow> rows;
    for (int i = 0; i < 120000; ++i) {
        // Scatters the keys so that equal keys lie far apart, e.g. i = 1 gives 7919 % 1009 = 856:
        // status 856 % 5 = 1 ("return"), 856 % 11 = 9 so a date is set, day 1 + 856 % 3 = 2.
        const int spread = (i * 7919) % 1009;
        rows.push_back(Row("", statuses[spread % statuses.size()],
                           spread % 11 == 0 ? std::nullopt : std::optional(Day(1 + spread % 3))));
    }
    std::vector<std::size_t> expected(rows.size());
    std::iota(expected.begin(), expected.end(), std::size_t{0});
    const auto keyOf = [&](std::size_t i) {
        // The reference key follows the rule under test: the status's rank, then the date in
        // milliseconds, with INT64_MIN putting dateless rows before all dated ones.
        return std::pair(OrderStatus::DetailRank(*rows[i].XLSX_LiveOrderStatus),
                         rows[i].OrderDate ? rows[i].OrderDate->TotalMilliseconds() : INT64_MIN);
    };
    // A stable sort of the identity indexes keeps tied rows in index order, which is what Sort
    // must return.
    std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) { return keyOf(a) < keyOf(b); });
    for (std::size_t helpers : {0, 4}) {
        TaskPool pool(helpers);
        EXPECT_EQ(DetailRowOrder::Sort(rows, pool), expected) << helpers << " helpers";
    }
}
