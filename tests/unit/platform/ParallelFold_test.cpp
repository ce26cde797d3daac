#include "platform/ParallelFold.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The items' texts joined: a result whose merge order shows.
struct Joined {
    std::string Text;
    void Merge(const Joined& later) { Text += later.Text; }
};

TEST(ParallelFold, MergesSlicesInListOrderForEverySlicing) {
    for (size_t threads : {0u, 1u, 3u, 8u}) {
        for (size_t size : {0u, 1u, 5000u, 100000u}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", size " + std::to_string(size));
            std::vector<char> items(size);
            for (size_t i = 0; i < size; ++i) items[i] = static_cast<char>('a' + i % 26);
            TaskPool pool(threads);
            const Joined joined = ParallelFold<Joined>(items, [](Joined& j, char c) { j.Text += c; }, pool);
            EXPECT_EQ(joined.Text, std::string(items.begin(), items.end()));
        }
    }
}

// Several slices fail: the earliest slice's failure is raised, however the threads ran.
TEST(ParallelFold, RaisesTheEarliestSlicesFailure) {
    std::vector<size_t> items(200000);
    for (size_t i = 0; i < items.size(); ++i) items[i] = i;
    TaskPool pool(4);
    for (int attempt = 0; attempt < 20; ++attempt) {
        try {
            ParallelFold<Joined>(items, [](Joined&, size_t i) {
                if (i % 50000 == 49999) throw std::runtime_error(std::to_string(i));
            }, pool);
            FAIL() << "no failure raised";
        } catch (const std::runtime_error& failure) {
            EXPECT_STREQ(failure.what(), "49999");
        }
    }
}

}  // namespace
