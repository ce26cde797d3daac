#pragma once
// Sorts a large vector on a worker pool: slices sorted side by side, then merged pairwise, the
// merges of one round side by side too. For a strict weak order with no two elements equivalent
// the result is the one std::sort gives.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "platform/WorkerPool.h"

// Sorts `values` by `less`, which must be safe to call on several threads at once. Small vectors,
// or a pool without threads, are sorted on this thread.
template <typename T, typename Less>
void ParallelSort(std::vector<T>& values, const Less& less, WorkerPool& pool) {
    constexpr size_t SmallestSlice = 1 << 14;
    const size_t slices = std::min(pool.Threads(), values.size() / SmallestSlice);
    if (slices < 2) {
        std::sort(values.begin(), values.end(), less);
        return;
    }
    // Runs every task of `tasks` on the pool and waits for all; raises the first failure.
    const auto runAll = [&pool](std::vector<std::function<void()>>& tasks) {
        std::vector<std::future<void>> done;
        for (auto& task : tasks) {
            auto promise = std::make_shared<std::promise<void>>();
            done.push_back(promise->get_future());
            pool.Submit([promise, &task] {
                try {
                    task();
                    promise->set_value();
                } catch (...) {
                    promise->set_exception(std::current_exception());
                }
            });
        }
        for (auto& future : done) future.wait();
        for (auto& future : done) future.get();
    };
    std::vector<size_t> bounds;
    for (size_t i = 0; i <= slices; ++i) bounds.push_back(values.size() * i / slices);
    std::vector<std::function<void()>> tasks;
    for (size_t i = 0; i < slices; ++i) {
        tasks.push_back([&, i] { std::sort(values.begin() + bounds[i], values.begin() + bounds[i + 1], less); });
    }
    runAll(tasks);
    std::vector<T> merged(values.size());
    while (bounds.size() > 2) {
        std::vector<size_t> next{0};
        tasks.clear();
        for (size_t i = 0; i + 1 < bounds.size(); i += 2) {
            const size_t from = bounds[i], middle = bounds[i + 1];
            const size_t to = i + 2 < bounds.size() ? bounds[i + 2] : middle;
            tasks.push_back([&, from, middle, to] {
                std::merge(values.begin() + from, values.begin() + middle, values.begin() + middle, values.begin() + to,
                           merged.begin() + from, less);
            });
            next.push_back(to);
        }
        runAll(tasks);
        values.swap(merged);
        bounds.swap(next);
    }
}
