#pragma once
// Folds a large list into a small result on a task pool: each slice of the list into a result of
// its own, side by side, then the slices' results merged in slice order, so the result is the one
// adding every item in list order gives (when merging is adding the later slice's items).
#include <cstddef>
#include <exception>
#include <vector>

#include "platform/TaskPool.h"

// `items` is a list with size() and operator[] (which may make the item it returns).
// `Result` is default-constructible and has Merge(const Result& later); `add(result, item)` must be
// safe to call on several threads at once for different results. Raises what `add` or Merge
// raised, the failure of the earliest slice first, so that a run fails the same way every time.
template <typename Result, typename Items, typename Add>
Result ParallelFold(const Items& items, const Add& add, TaskPool& pool) {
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
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
    Result result;
    for (const Result& slice : slices) result.Merge(slice);
    return result;
}
