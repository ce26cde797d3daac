#pragma once
// Sorts a large vector on a task pool: slices sorted side by side, then merged pairwise, the
// merges of one round side by side too. For a strict weak order with no two elements equivalent
// the result is the one std::sort gives.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <mutex>
#include <vector>

#include "platform/TaskPool.h"

// Sorts `values` by `less`, which must be safe to call on several threads at once; raises what
// `less` raised. Small vectors, or a pool without helpers, are sorted on this thread.
template <typename T, typename Less>
void ParallelSort(std::vector<T>& values, const Less& less, TaskPool& pool) {
    constexpr size_t SmallestSlice = 1 << 14;
    const size_t slices = std::min(pool.Threads() + 1, values.size() / SmallestSlice);
    if (slices < 2) {
        std::sort(values.begin(), values.end(), less);
        return;
    }
    std::exception_ptr failure;
    std::mutex failureMutex;
    // Runs `step(i)` for i below `count` on the pool, keeping the first failure.
    const auto forEach = [&](size_t count, const auto& step) {
        pool.ForEach(count, [&](size_t i) {
            try {
                step(i);
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                if (!failure) failure = std::current_exception();
            }
        });
        if (failure) std::rethrow_exception(failure);
    };
    std::vector<size_t> bounds;
    for (size_t i = 0; i <= slices; ++i) bounds.push_back(values.size() * i / slices);
    forEach(slices, [&](size_t i) { std::sort(values.begin() + bounds[i], values.begin() + bounds[i + 1], less); });
    std::vector<T> merged(values.size());
    while (bounds.size() > 2) {
        // Slice pair k is [bounds[2k], bounds[2k+1]) and [bounds[2k+1], bounds[2k+2]); an odd last
        // slice is copied as it is.
        const size_t pairs = bounds.size() / 2;
        forEach(pairs, [&](size_t k) {
            const size_t from = bounds[2 * k], middle = bounds[2 * k + 1];
            const size_t to = 2 * k + 2 < bounds.size() ? bounds[2 * k + 2] : middle;
            std::merge(values.begin() + from, values.begin() + middle, values.begin() + middle, values.begin() + to,
                       merged.begin() + from, less);
        });
        std::vector<size_t> next{0};
        for (size_t k = 0; k < pairs; ++k) next.push_back(2 * k + 2 < bounds.size() ? bounds[2 * k + 2] : bounds[2 * k + 1]);
        values.swap(merged);
        bounds.swap(next);
    }
}
