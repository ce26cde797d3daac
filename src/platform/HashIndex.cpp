#include "platform/HashIndex.h"

#include <algorithm>
#include <utility>

#include "platform/Memory.h"

void HashIndex::Reserve(size_t count) {
    if (2 * count <= size_) return;
    // At least doubled, so that adding items one by one moves each a bounded number of times.
    size_t size = size_ == 0 ? 16 : 2 * size_;
    while (size < 2 * count) size *= 2;
    TaskPool& pool = TaskPool::Shared();
    const std::unique_ptr<Slot[]> old = std::exchange(slots_, std::unique_ptr<Slot[]>(new Slot[size]));
    const size_t oldSize = std::exchange(size_, size);
    Memory::PreferHugePages(slots_.get(), size * sizeof(Slot));
    // Emptied on the threads that first touch the pages, each page faulted once.
    const std::vector<size_t> bounds = pool.Slices(size);
    pool.ForEach(bounds.size() - 1, [&](size_t slice) {
        std::fill(slots_.get() + bounds[slice], slots_.get() + bounds[slice + 1], Empty);
    });
    // The items are moved side by side: where each lands does not matter, only that it is found.
    const std::vector<size_t> oldBounds = pool.Slices(oldSize);
    pool.ForEach(oldBounds.size() - 1, [&](size_t slice) {
        for (size_t at = oldBounds[slice]; at < oldBounds[slice + 1]; ++at)
            if (old[at].Item != None) Place(old[at]);
    });
}

void HashIndex::Place(Slot slot) {
    const size_t mask = size_ - 1;
    for (size_t at = slot.Hash & mask;; at = (at + 1) & mask) {
        Slot free = Empty;
        if (std::atomic_ref<Slot>(slots_[at]).compare_exchange_strong(free, slot, std::memory_order_relaxed)) return;
    }
}

void HashIndex::Renumber(uint32_t first, const std::function<uint32_t(uint32_t)>& renumber, TaskPool& pool) {
    const std::vector<size_t> bounds = pool.Slices(size_);
    pool.ForEach(bounds.size() - 1, [&](size_t slice) {
        for (size_t at = bounds[slice]; at < bounds[slice + 1]; ++at) {
            uint32_t& item = slots_[at].Item;
            if (item != None && item >= first) item = renumber(item);
        }
    });
}
