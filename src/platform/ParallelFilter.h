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
    // Then the runs close up behind each other. The item bound for position p comes from
    // p + shift, the shift being how many items were dropped before its run: it grows along the
    // list. So the next `shift` positions, from one where the shift is not 0, are filled from
    // items that all lie past them, and those positions are filled side by side in one round.
    std::vector<size_t> firstOfRun(slices + 1, 0);
    for (size_t slice = 0; slice < slices; ++slice) firstOfRun[slice + 1] = firstOfRun[slice] + kept[slice];
    const size_t total = firstOfRun[slices];
    // The run of the item bound for position p (runs with no items are passed over).
    const auto runOf = [&](size_t p) {
        return static_cast<size_t>(std::upper_bound(firstOfRun.begin(), firstOfRun.end(), p) - firstOfRun.begin()) - 1;
    };
    const auto shiftOf = [&](size_t run) { return bounds[run] - firstOfRun[run]; };
    size_t at = 0;
    while (at < total) {
        const size_t run = runOf(at);
        if (shiftOf(run) == 0) {
            at = firstOfRun[run + 1];
            continue;
        }
        const size_t end = std::min(total, at + shiftOf(run));
        const std::vector<size_t> parts = pool.Slices(end - at);
        pool.ForEach(parts.size() - 1, [&](size_t part) {
            for (size_t p = at + parts[part], stop; p < at + parts[part + 1]; p = stop) {
                const size_t from = runOf(p);
                stop = std::min(at + parts[part + 1], firstOfRun[from + 1]);
                const auto source = list.begin() + static_cast<std::ptrdiff_t>(p + shiftOf(from));
                std::move(source, source + static_cast<std::ptrdiff_t>(stop - p), list.begin() + static_cast<std::ptrdiff_t>(p));
            }
        });
        at = end;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(total), list.end());
}
