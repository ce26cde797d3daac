#include "platform/HashIndex.h"

void HashIndex::Reserve(size_t count) {
    if (2 * count <= slots_.size()) return;
    // At least doubled, so that adding items one by one moves each a bounded number of times.
    size_t size = slots_.empty() ? 16 : 2 * slots_.size();
    while (size < 2 * count) size *= 2;
    TaskPool& pool = TaskPool::Shared();
    std::vector<Slot> old;
    MakeFreshList(old, size, size, pool);
    old.swap(slots_);
    // The items are moved side by side: where each lands does not matter, only that it is found.
    const std::vector<size_t> bounds = pool.Slices(old.size());
    pool.ForEach(bounds.size() - 1, [&](size_t slice) {
        for (size_t at = bounds[slice]; at < bounds[slice + 1]; ++at)
            if (old[at].Item != None) Place(old[at]);
    });
}

void HashIndex::Place(Slot slot) {
    const size_t mask = slots_.size() - 1;
    for (size_t at = slot.Hash & mask;; at = (at + 1) & mask) {
        Slot free;
        if (std::atomic_ref<Slot>(slots_[at]).compare_exchange_strong(free, slot, std::memory_order_relaxed)) return;
    }
}

void HashIndex::Renumber(uint32_t first, const std::function<uint32_t(uint32_t)>& renumber, TaskPool& pool) {
    const std::vector<size_t> bounds = pool.Slices(slots_.size());
    pool.ForEach(bounds.size() - 1, [&](size_t slice) {
        for (size_t at = bounds[slice]; at < bounds[slice + 1]; ++at) {
            uint32_t& item = slots_[at].Item;
            if (item != None && item >= first) item = renumber(item);
        }
    });
}
