#pragma once
// Folds a large list into a small result on a task pool: each slice of the list into a result of
// its own, side by side, then the slices' results merged in slice order (pairwise, side by side),
// so the result is the one adding every item in list order gives (when merging is adding the later
// slice's items).
#include <cstddef>
#include <exception>
#include <utility>
#include <vector>

#include "platform/TaskPool.h"

// `Result` is default-constructible and has Merge(const Result& later); `add(result, item)` and
// Merge must be safe to call on several threads at once for different results. Raises what `add` or Merge
// raised, the failure of the earliest slice first, so that a run fails the same way every time.
template <typename Result, typename Item, typename Add>
Result ParallelFold(const std::vector<Item>& items, const Add& add, TaskPool& pool) {
    const std::vector<size_t> bounds = pool.Slices(items.size());
    std::vector<Result> slices(bounds.size() - 1);
    std::vector<std::exception_ptr> failures(slices.size());
    pool.ForEach(slices.size(), [&](size_t i) {
        try {
            for (size_t k = bounds[i]; k < bounds[i + 1]; ++k) add(slices[i], items[k]);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    });
    const auto raiseEarliest = [&] {
        for (std::exception_ptr& failure : failures) {
            if (failure) std::rethrow_exception(failure);
        }
    };
    raiseEarliest();
    // Merged pairwise, the pairs of a round side by side: slice 0 takes in slice 1, 2 takes in 3,
    // ..., then 0 takes in 2, and so on. Merging is adding the later slice's items, so every
    // grouping gives the result of adding the items in list order; merging many large results is
    // not left to one thread.
    for (size_t step = 1; step < slices.size(); step *= 2) {
        const size_t pairs = (slices.size() - step + 2 * step - 1) / (2 * step);
        pool.ForEach(pairs, [&](size_t pair) {
            const size_t into = 2 * step * pair, from = into + step;
            try {
                slices[into].Merge(slices[from]);
                slices[from] = Result();
            } catch (...) {
                failures[into] = std::current_exception();
            }
        });
        raiseEarliest();
    }
    return std::move(slices[0]);
}
