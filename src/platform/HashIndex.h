#pragma once
// The program's hash table: open addressing with linear probing over the numbers of items kept in
// a list outside it. A slot holds an item's number beside its 32-bit hash, so that most mismatches
// are told apart without a look at the item, and a lookup usually touches one cache line. The
// caller works out the hashes (ahead, on other threads, when there are many) and says when two
// items are equal; the table holds no copy of a key and allocates nothing per item.
#include <cstddef>
#include <cstdint>
#include <vector>

class HashIndex {
public:
    static constexpr uint32_t None = UINT32_MAX;

    // Makes the table large enough that `count` items in all are added without it growing.
    void Reserve(size_t count);
    // Starts fetching the slot where a search for `hash` begins, ahead of that search.
    void Prefetch(uint32_t hash) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    }
    // The item under `hash` for which `equal(item)` holds; when there is none, `item` (which must
    // not be None) is added under `hash` and None returned.
    template <typename Equal>
    uint32_t FindOrAdd(uint32_t hash, uint32_t item, const Equal& equal) {
        if (2 * (count_ + 1) > slots_.size()) Reserve(count_ + 1);
        const size_t mask = slots_.size() - 1;
        size_t at = hash & mask;
        for (; slots_[at].Item != None; at = (at + 1) & mask) {
            if (slots_[at].Hash == hash && equal(slots_[at].Item)) return slots_[at].Item;
        }
        slots_[at] = {item, hash};
        ++count_;
        return None;
    }
    // How many items were added.
    size_t Count() const { return count_; }

private:
    struct Slot {
        uint32_t Item = None;
        uint32_t Hash = 0;
    };
    std::vector<Slot> slots_;  // a power of two in size, at most half full
    size_t count_ = 0;
};
