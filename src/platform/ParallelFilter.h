#pragma once
// Picks the items of a long list that pass a test, keeping their order, in slices side by side on
// a task pool: each slice's items are counted (or kept) on their own, and the slices' counts, in
// slice order, tell every slice where its items go. The result is the one a single pass in list
// order gives, however the list is sliced.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <utility>
#include <vector>

#include "platform/TaskPool.h"

// For every i below `count` where pick(i) holds, calls put(i, rank), rank being how many such i
// come before it; make(total) is called once before, with how many there are. Returns that total.
// pick is called twice for every i, on several threads at once, and must not throw; put is called
// on several threads at once for different i. Raises what put raised for the earliest i, as a
// single pass in order would (put may then have been called for some later i).
template <typename Pick, typename Make, typename Put>
size_t PickInOrder(size_t count, const Pick& pick, const Make& make, const Put& put, TaskPool& pool) {
    const std::vector<size_t> bounds = pool.Slices(count);
    const size_t slices = bounds.size() - 1;
    std::vector<size_t> firstRank(slices + 1, 0);
    pool.ForEach(slices, [&](size_t slice) {
        size_t picked = 0;
        for (size_t i = bounds[slice]; i < bounds[slice + 1]; ++i) picked += pick(i) ? 1 : 0;
        firstRank[slice + 1] = picked;
    });
    for (size_t slice = 0; slice < slices; ++slice) firstRank[slice + 1] += firstRank[slice];
    make(firstRank.back());
    std::vector<std::exception_ptr> failures(slices);
    pool.ForEach(slices, [&](size_t slice) {
        size_t rank = firstRank[slice];
        try {
            for (size_t i = bounds[slice]; i < bounds[slice + 1]; ++i)
                if (pick(i)) put(i, rank++);
        } catch (...) {
            failures[slice] = std::current_exception();
        }
    });
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    return firstRank.back();
}

// Keeps, in place and in order, the items of `list` at the positions i where keep(i) holds, and
// drops the others. keep is called once for every position, on several threads at once; it may
// look at the item at position i but at no other item of the list, and must not throw.
template <typename T, typename Keep>
void KeepInOrder(std::vector<T>& list, const Keep& keep, TaskPool& pool) {
    const std::vector<size_t> bounds = pool.Slices(list.size());
    const size_t slices = bounds.size() - 1;
    std::vector<size_t> kept(slices, 0);
    // Each slice's items kept move to its front: an item moves only over items of its own slice
    // already looked at.
    pool.ForEach(slices, [&](size_t slice) {
        size_t to = bounds[slice];
        for (size_t i = bounds[slice]; i < bounds[slice + 1]; ++i) {
            if (!keep(i)) continue;
            if (to != i) list[to] = std::move(list[i]);
            ++to;
        }
        kept[slice] = to - bounds[slice];
    });
    // Then the slices' runs close up, one after another: a run may land on items of the runs
    // before it that have not moved yet.
    size_t end = 0;
    for (size_t slice = 0; slice < slices; ++slice) {
        const auto run = list.begin() + static_cast<std::ptrdiff_t>(bounds[slice]);
        if (end != bounds[slice])
            std::move(run, run + static_cast<std::ptrdiff_t>(kept[slice]), list.begin() + static_cast<std::ptrdiff_t>(end));
        end += kept[slice];
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(end), list.end());
}
