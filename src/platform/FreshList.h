#pragma once
// Large lists in memory new to the process. A page the process touches for the first time costs
// far more than filling it (about 10 µs per 4 KB page on a virtual machine, a third of that with
// 2 MB pages), so their pages are asked to be huge, and touched first on every core where that
// can be done ahead.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/Memory.h"
#include "platform/TaskPool.h"

// Resizes the empty `list` to `count` copies of `value`, with room for `room` (at least `count`)
// so that what the caller appends later does not move it.
template <typename T>
void MakeFreshList(std::vector<T>& list, size_t count, size_t room, TaskPool& pool, const T& value = T()) {
    list.reserve(room);
    Memory::PreferHugePages(list.data(), room * sizeof(T));
    const std::vector<size_t> bounds = pool.Slices(count);
    // Raw storage not yet holding elements: only its pages are touched here.
    pool.ForEach(bounds.size() - 1, [&](size_t slice) {
        if (bounds[slice + 1] == bounds[slice]) return;  // an empty list may have no storage at all
        std::memset(static_cast<void*>(list.data() + bounds[slice]), 0, (bounds[slice + 1] - bounds[slice]) * sizeof(T));
    });
    list.resize(count, value);
}

// Appends to a list that may grow large (the rows of a file being read): whenever the list grows,
// its new block's pages are asked to be huge before the elements move in (a page touched first
// stays small), the growth itself as push_back's.
template <typename T>
void AppendToLargeList(std::vector<T>& list, T&& element) {
    if (list.size() == list.capacity()) {
        std::vector<T> larger;
        larger.reserve(std::max<size_t>(16, 2 * list.capacity()));
        Memory::PreferHugePages(larger.data(), larger.capacity() * sizeof(T));
        larger.insert(larger.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
        list.swap(larger);
    }
    list.push_back(std::move(element));
}
