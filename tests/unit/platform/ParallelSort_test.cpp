#include "platform/ParallelSort.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>

namespace {

// Distinct values in random order, sorted by a comparator that is not the natural one: the result
// must be std::sort's for every slicing (odd slice counts leave an unpaired slice in a round).
TEST(ParallelSort, GivesStdSortsOrderForEverySlicing) {
    for (size_t threads : {0u, 1u, 2u, 3u, 5u, 8u}) {
        for (size_t size : {0u, 1u, 20000u, 100000u, 333333u}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", size " + std::to_string(size));
            std::vector<uint32_t> values(size);
            std::iota(values.begin(), values.end(), 0u);
            std::shuffle(values.begin(), values.end(), std::mt19937(static_cast<unsigned>(size)));
            const auto byDigitsReversed = [](uint32_t a, uint32_t b) {
                std::string x = std::to_string(a), y = std::to_string(b);
                return std::string(x.rbegin(), x.rend()) < std::string(y.rbegin(), y.rend());
            };
            std::vector<uint32_t> expected = values;
            std::sort(expected.begin(), expected.end(), byDigitsReversed);
            TaskPool pool(threads);
            ParallelSort(values, byDigitsReversed, pool);
            EXPECT_EQ(values, expected);
        }
    }
}

}  // namespace
