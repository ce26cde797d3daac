#pragma once
// Sorts a large vector on a task pool: slices sorted side by side, then merged pairwise, each
// merge cut into pieces that are merged side by side too, so that every round keeps every thread
// busy. For a strict weak order with no two elements equivalent the result is the one std::sort
// gives.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <mutex>
#include <vector>

#include "platform/FreshList.h"
#include "platform/TaskPool.h"

namespace ParallelSortDetail {

// How many of the first `taken` elements of the stable merge of `a` and `b` come from `a` (the rest
// come from `b`; on equal elements `a`'s come first).
template <typename Iterator, typename Less>
size_t TakenFromFirst(Iterator a, size_t aSize, Iterator b, size_t bSize, size_t taken, const Less& less) {
    size_t low = taken > bSize ? taken - bSize : 0, high = std::min(taken, aSize);
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (less(b[taken - middle - 1], a[middle])) high = middle;
        else low = middle + 1;
    }
    return low;
}

}  // namespace ParallelSortDetail

// Sorts `values` by `less`, which must be safe to call on several threads at once; raises what
// `less` raised. Small vectors, or a pool without helpers, are sorted on this thread.
template <typename T, typename Less>
void ParallelSort(std::vector<T>& values, const Less& less, TaskPool& pool) {
    constexpr size_t SmallestSlice = 1 << 14;
    const size_t threads = pool.Threads() + 1;
    const size_t slices = std::min(threads, values.size() / SmallestSlice);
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
    std::vector<T> merged;
    MakeFreshList(merged, values.size(), values.size(), pool);
    while (bounds.size() > 2) {
        // Slice pair k is [bounds[2k], bounds[2k+1]) and [bounds[2k+1], bounds[2k+2]); an odd last
        // slice is copied as it is. Each pair's output is cut into `pieces` runs of about equal
        // length, each merged from the parts of the two slices that make it up.
        const size_t pairs = bounds.size() / 2;
        const size_t pieces = (2 * threads + pairs - 1) / pairs;
        forEach(pairs * pieces, [&](size_t task) {
            const size_t k = task / pieces, piece = task % pieces;
            const size_t from = bounds[2 * k], middle = bounds[2 * k + 1];
            const size_t to = 2 * k + 2 < bounds.size() ? bounds[2 * k + 2] : middle;
            const auto first = values.begin() + from, second = values.begin() + middle;
            const size_t firstSize = middle - from, secondSize = to - middle;
            const size_t begin = (to - from) * piece / pieces, end = (to - from) * (piece + 1) / pieces;
            const size_t aBegin = ParallelSortDetail::TakenFromFirst(first, firstSize, second, secondSize, begin, less);
            const size_t aEnd = ParallelSortDetail::TakenFromFirst(first, firstSize, second, secondSize, end, less);
            std::merge(first + aBegin, first + aEnd, second + (begin - aBegin), second + (end - aEnd),
                       merged.begin() + from + begin, less);
        });
        std::vector<size_t> next{0};
        for (size_t k = 0; k < pairs; ++k) next.push_back(2 * k + 2 < bounds.size() ? bounds[2 * k + 2] : bounds[2 * k + 1]);
        values.swap(merged);
        bounds.swap(next);
    }
}
