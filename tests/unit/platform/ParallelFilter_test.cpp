#include "platform/ParallelFilter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Which items pass: runs of kept and dropped items of every length, whole slices of either among
// them, so that slices keep all, some or none of their items.
bool Passes(size_t i) {
    if (i >= 20000 && i < 45000) return false;
    if (i >= 60000 && i < 90000) return true;
    return (i * 2654435761u) % 7 < 3;
}
// Few items dropped: the gaps the kept items close are short, shorter than the slices.
bool MostPass(size_t i) { return i % 997 != 5; }

TEST(ParallelFilter, KeepsAndPicksWhatOnePassInOrderWouldForEverySlicing) {
    for (size_t threads : {0u, 1u, 4u}) {
        using Test = bool (*)(size_t);
        for (const std::pair<size_t, Test>& test : std::initializer_list<std::pair<size_t, Test>>{
                 {0, ::Passes}, {1, ::Passes}, {5000, ::Passes}, {120000, ::Passes}, {120000, MostPass}}) {
            const size_t size = test.first;
            const Test Passes = test.second;
            SCOPED_TRACE("threads " + std::to_string(threads) + ", size " + std::to_string(size));
            TaskPool pool(threads);
            std::vector<std::string> items;
            for (size_t i = 0; i < size; ++i) items.push_back("item " + std::to_string(i));
            std::vector<std::string> expected;
            for (size_t i = 0; i < size; ++i)
                if (Passes(i)) expected.push_back(items[i]);

            std::vector<std::string> picked;
            const size_t count = PickInOrder(
                size, Passes, [&](size_t total) { picked.resize(total); },
                [&](size_t i, size_t rank) { picked[rank] = items[i]; }, pool);
            EXPECT_EQ(count, expected.size());
            EXPECT_EQ(picked, expected);

            // The test may look at the item it is asked about: it is still in its place.
            std::vector<std::string> kept = items;
            KeepInOrder(kept, [&](size_t i) { return kept[i] == items[i] && Passes(i); }, pool);
            EXPECT_EQ(kept, expected);
        }
    }
}

TEST(ParallelFilter, PickRaisesTheFailureOfTheEarliestItem) {
    TaskPool pool(4);
    for (int attempt = 0; attempt < 10; ++attempt) {
        try {
            PickInOrder(
                200000, [](size_t i) { return i % 2 == 1; }, [](size_t) {},
                [](size_t i, size_t) {
                    if (i % 50000 == 49999) throw std::runtime_error(std::to_string(i));
                },
                pool);
            FAIL() << "no failure raised";
        } catch (const std::runtime_error& failure) {
            EXPECT_STREQ(failure.what(), "49999");
        }
    }
}

}  // namespace
