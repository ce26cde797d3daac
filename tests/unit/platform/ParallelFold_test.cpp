#include "platform/ParallelFold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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

// A result that counts how many results are alive at once.
struct Counted {
    static inline std::atomic<int> Alive{0};
    static inline std::atomic<int> MostAlive{0};
    long Sum = 0;
    Counted() {
        const int alive = ++Alive;
        int most = MostAlive;
        while (alive > most && !MostAlive.compare_exchange_weak(most, alive)) {}
    }
    ~Counted() { --Alive; }
    Counted(const Counted& other) : Counted() { Sum = other.Sum; }
    Counted& operator=(const Counted&) = delete;
    void Merge(const Counted& later) { Sum += later.Sum; }
};

// Each slice's result is merged as soon as the slices before it are, so the results held at once
// stay about one per thread however many slices there are (a result may be as large as its keys).
TEST(ParallelFold, HoldsAboutOneResultPerThread) {
    std::vector<int> items(1000000, 1);
    TaskPool pool(3);
    ASSERT_GT(pool.Slices(items.size()).size(), 20u);
    Counted::MostAlive = 0;
    const long sum = ParallelFold<Counted>(items, [](Counted& c, int i) { c.Sum += i; }, pool).Sum;
    EXPECT_EQ(sum, 1000000);
    EXPECT_LE(Counted::MostAlive.load(), 12);
}

}  // namespace
