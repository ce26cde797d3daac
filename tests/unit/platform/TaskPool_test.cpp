/*
 * Exercises the task pool: ForEach reaching every index even while helpers are blocked, posted
 * tasks starting in order on one helper, DropQueued discarding waiting tasks, Post running inline
 * without helpers, and Slices splitting a count into ordered bounds.
 */
#include "platform/TaskPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <set>

namespace {

// Every index is run once, also when every helper is busy with a task that waits for the loop to
// end: the calling thread then does all the work.
TEST(TaskPoolTest, ForEachRunsEveryIndexOnceEvenWhileTheHelpersAreBusy) {
    for (const size_t helpers : {0u, 1u, 4u}) {
        TaskPool pool(helpers);
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        // Each helper blocks on the shared future until release is set after ForEach returns, so
        // none can take an index.
        for (size_t i = 0; i < helpers; ++i) pool.Post([released] { released.wait(); });

        std::mutex mutex;
        std::multiset<size_t> seen;
        pool.ForEach(100, [&](size_t i) {
            const std::lock_guard lock(mutex);
            seen.insert(i);
        });
        release.set_value();
        ASSERT_EQ(seen.size(), 100u) << helpers << " helpers";
        for (size_t i = 0; i < 100; ++i) EXPECT_EQ(seen.count(i), 1u) << i;
    }
}

TEST(TaskPoolTest, TasksStartInTheOrderPosted) {
    std::vector<int> order;
    {
        TaskPool pool(1);
        for (int i = 0; i < 5; ++i) pool.Post([&order, i] { order.push_back(i); });
        std::promise<void> done;
        // With one helper this task starts after the five before it, so once it runs, order is
        // complete.
        pool.Post([&done] { done.set_value(); });
        done.get_future().wait();
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(TaskPoolTest, DroppedTasksNeverRun) {
    std::atomic<int> ran{0};
    std::promise<void> started;
    std::promise<void> release;
    TaskPool pool(1);
    pool.Post([&] {
        started.set_value();
        release.get_future().wait();
        ++ran;
    });
    started.get_future().wait();
    pool.Post([&] { ran += 10; });
    // The second task is still queued behind the blocked first one, so dropping it leaves ran at
    // 1, not 11.
    pool.DropQueued();
    release.set_value();
    std::promise<void> done;
    pool.Post([&] { done.set_value(); });
    done.get_future().wait();
    EXPECT_EQ(ran, 1);
}

TEST(TaskPoolTest, WithoutHelpersAPostedTaskRunsAtOnce) {
    TaskPool pool(0);
    bool ran = false;
    pool.Post([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(TaskPoolTest, SlicesCoverEveryItemOnceInOrder) {
    TaskPool pool(3);
    for (size_t count : {size_t{0}, size_t{5}, size_t{4096}, size_t{100000}, size_t{10000000}}) {
        const std::vector<size_t> bounds = pool.Slices(count);
        // n slices give n+1 bounds, so even zero items give the two bounds 0 and 0.
        ASSERT_GE(bounds.size(), 2u) << count;
        EXPECT_EQ(bounds.front(), 0u) << count;
        EXPECT_EQ(bounds.back(), count) << count;
        for (size_t i = 1; i < bounds.size(); ++i) EXPECT_LE(bounds[i - 1], bounds[i]) << count;
        // A few items make one slice; many make enough to keep the four threads busy.
        if (count < 8192) {
            EXPECT_EQ(bounds.size(), 2u) << count;
        }
        if (count >= 1000000) {
            // At least eight slices, twice the four threads, for a million items or more.
            EXPECT_GE(bounds.size() - 1, 8u) << count;
        }
    }
}

}  // namespace
