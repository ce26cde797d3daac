#include "platform/HashIndex.h"

#include "platform/FreshList.h"
#include "platform/TaskPool.h"

void HashIndex::Reserve(size_t count) {
    if (2 * count <= slots_.size()) return;
    // At least doubled, so that adding items one by one moves each a bounded number of times.
    size_t size = slots_.empty() ? 16 : 2 * slots_.size();
    while (size < 2 * count) size *= 2;
    std::vector<Slot> old;
    MakeFreshList(old, size, size, TaskPool::Shared());
    old.swap(slots_);
    const size_t mask = size - 1;
    for (const Slot& slot : old) {
        if (slot.Item == None) continue;
        size_t at = slot.Hash & mask;
        while (slots_[at].Item != None) at = (at + 1) & mask;
        slots_[at] = slot;
    }
}
