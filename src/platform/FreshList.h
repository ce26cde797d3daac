#pragma once
// Makes a large list of default-made elements whose memory is new to the process. A page the
// process touches for the first time costs far more than filling it (about 10 µs per 4 KB page on
// a virtual machine), so the pages are asked to be huge and are first touched on every core.
#include <cstring>
#include <vector>

#include "platform/Memory.h"
#include "platform/TaskPool.h"

// Resizes the empty `list` to `count` default-made elements, with room for `room` (at least
// `count`) so that what the caller appends later does not move it.
template <typename T>
void MakeFreshList(std::vector<T>& list, size_t count, size_t room, TaskPool& pool) {
    list.reserve(room);
    Memory::PreferHugePages(list.data(), room * sizeof(T));
    const std::vector<size_t> bounds = pool.Slices(count);
    // Raw storage not yet holding elements: only its pages are touched here.
    pool.ForEach(bounds.size() - 1, [&](size_t slice) {
        std::memset(static_cast<void*>(list.data() + bounds[slice]), 0, (bounds[slice + 1] - bounds[slice]) * sizeof(T));
    });
    list.resize(count);
}
