#pragma once
// Folds a large list into a small result on a task pool: each slice of the list into a result of
// its own, side by side, then the slices' results merged in slice order, so the result is the one
// adding every item in list order gives (when merging is adding the later slice's items).
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/TaskPool.h"

// `items` is a list with size() and operator[] (which may make the item it returns).
// `Result` is default-constructible and has Merge(const Result& later); `add(result, item)` must be
// safe to call on several threads at once for different results. Raises what `add` or Merge
// raised, the failure of the earliest slice first (any `add` failure before a Merge failure), so
// that a run fails the same way every time.
template <typename Result, typename Items, typename Add>
Result ParallelFold(const Items& items, const Add& add, TaskPool& pool) {
    const std::vector<size_t> bounds = pool.Slices(items.size());
    const size_t count = bounds.size() - 1;
    // A slice's result is merged, and freed, as soon as the slices before it are: the slices are
    // taken up in order, so about one result per thread is held at a time, not one per slice (tens
    // of slices, each as large as the distinct keys it met). One thread at a time merges, outside
    // the lock, while the others go on folding their slices.
    std::vector<std::unique_ptr<Result>> slices(count);
    std::vector<std::exception_ptr> failures(count);
    std::mutex mutex;
    size_t merged = 0;      // guarded by mutex, as are slices, failures and the two below
    bool merging = false;   // a thread is merging slices[merged] into result
    std::exception_ptr mergeFailure;
    Result result;          // touched only by the merging thread
    pool.ForEach(count, [&](size_t i) {
        auto slice = std::make_unique<Result>();
        std::exception_ptr failure;
        try {
            for (size_t k = bounds[i]; k < bounds[i + 1]; ++k) add(*slice, items[k]);
        } catch (...) {
            failure = std::current_exception();
        }
        std::unique_lock lock(mutex);
        failures[i] = failure;
        slices[i] = std::move(slice);
        if (merging) return;  // the merging thread takes this slice up when it comes to it
        merging = true;
        while (merged < count && slices[merged] && !failures[merged] && !mergeFailure) {
            std::unique_ptr<Result> next = std::move(slices[merged]);
            lock.unlock();
            std::exception_ptr failed;
            try {
                result.Merge(*next);
            } catch (...) {
                failed = std::current_exception();
            }
            next.reset();
            lock.lock();
            mergeFailure = failed;
            ++merged;
        }
        merging = false;
    });
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
    if (mergeFailure) std::rethrow_exception(mergeFailure);
    return result;
}
