#pragma once
// The program's hash table: open addressing with linear probing over the numbers of items kept in
// a list outside it. A slot holds an item's number beside its 32-bit hash, so that most mismatches
// are told apart without a look at the item, and a lookup usually touches one cache line. The
// caller works out the hashes (ahead, on other threads, when there are many) and says when two
// items are equal; the table holds no copy of a key and allocates nothing per item. Many items
// are found or added at once on all cores, with the slots claimed by atomic exchanges.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/FreshList.h"
#include "platform/TaskPool.h"

class HashIndex {
public:
    static constexpr uint32_t None = UINT32_MAX;

    // Makes the table large enough that `count` items in all are added without it growing.
    void Reserve(size_t count);
    // The item under `hash` for which `equal(item)` holds; when there is none, `item` (which must
    // not be None) is added under `hash` and None returned.
    template <typename Equal>
    uint32_t FindOrAdd(uint32_t hash, uint32_t item, const Equal& equal) {
        if (2 * (count_ + 1) > size_) Reserve(count_ + 1);
        const size_t mask = size_ - 1;
        size_t at = hash & mask;
        for (; slots_[at].Item != None; at = (at + 1) & mask) {
            if (slots_[at].Hash == hash && equal(slots_[at].Item)) return slots_[at].Item;
        }
        slots_[at] = {item, hash};
        ++count_;
        return None;
    }
    // Finds or adds many items at once, side by side on `pool`: item i, under hashes[i], is
    // numbered `first + i`, where `first` is above every number held and first + hashes.size()
    // at most None. equal(number, i) says whether the item numbered `number` (one held before,
    // or first + j for item j) equals item i; it is called on several threads at once and must
    // not throw. Returns the number each item is found under: that of the equal item held
    // before, else first + j for the earliest item j equal to it, which is the one added.
    template <typename Equal>
    std::vector<uint32_t> FindOrAddAll(const std::vector<uint32_t>& hashes, uint32_t first, const Equal& equal,
                                       TaskPool& pool);
    // Replaces each number from `first` up held by renumber(number), side by side on `pool`.
    void Renumber(uint32_t first, const std::function<uint32_t(uint32_t)>& renumber, TaskPool& pool);
    // How many items were added.
    size_t Count() const { return count_; }

private:
    // Eight bytes, aligned to eight, so that a slot is claimed by one atomic exchange. Not
    // initialised when made: a large table's slots are emptied side by side.
    struct alignas(8) Slot {
        uint32_t Item;
        uint32_t Hash;
    };
    static constexpr Slot Empty{None, 0};
    static_assert(std::atomic_ref<Slot>::is_always_lock_free);

    // Puts `slot`, whose item no other slot holds, into the first free slot from its hash on;
    // safe on several threads at once.
    void Place(Slot slot);

    std::unique_ptr<Slot[]> slots_;
    size_t size_ = 0;  // a power of two, at most half full
    size_t count_ = 0;
};

template <typename Equal>
std::vector<uint32_t> HashIndex::FindOrAddAll(const std::vector<uint32_t>& hashes, uint32_t first, const Equal& equal,
                                              TaskPool& pool) {
    const size_t count = hashes.size();
    Reserve(count_ + count);
    const size_t mask = size_ - 1;
    // Where each item's number is kept, known once every item has been looked for: an earlier
    // equal item may come later and take the slot over.
    std::vector<uint32_t> slotOf;
    MakeFreshList(slotOf, count, count, pool);
    const std::vector<size_t> bounds = pool.Slices(count);
    std::vector<size_t> added(bounds.size() - 1, 0);
    pool.ForEach(bounds.size() - 1, [&](size_t slice) {
        for (size_t i = bounds[slice]; i < bounds[slice + 1]; ++i) {
            const Slot mine{static_cast<uint32_t>(first + i), hashes[i]};
            size_t at = mine.Hash & mask;
            for (;;) {
                std::atomic_ref<Slot> slot(slots_[at]);
                Slot seen = slot.load(std::memory_order_acquire);
                if (seen.Item == None) {
                    if (slot.compare_exchange_strong(seen, mine, std::memory_order_acq_rel)) {
                        ++added[slice];
                        break;
                    }
                    // Another item took the slot first: it may be an equal one.
                }
                if (seen.Item != None && seen.Hash == mine.Hash && equal(seen.Item, i)) {
                    // The slot keeps the lowest number of the equal items.
                    while (seen.Item > mine.Item &&
                           !slot.compare_exchange_weak(seen, mine, std::memory_order_acq_rel)) {
                    }
                    break;
                }
                if (seen.Item != None) at = (at + 1) & mask;
            }
            slotOf[i] = static_cast<uint32_t>(at);
        }
    });
    for (size_t slice : added) count_ += slice;
    std::vector<uint32_t> numbers;
    MakeFreshList(numbers, count, count, pool);
    pool.ForEach(bounds.size() - 1, [&](size_t slice) {
        for (size_t i = bounds[slice]; i < bounds[slice + 1]; ++i) numbers[i] = slots_[slotOf[i]].Item;
    });
    return numbers;
}
