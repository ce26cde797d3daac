#include "services/domain/SubOrderKeys.h"

#include <functional>

#include "platform/FreshList.h"
#include "platform/TaskPool.h"
#include "services/domain/KeyText.h"

std::string_view SubOrderKeys::Normalised(TextRef text, std::string& scratch) {
    const std::string_view view = text.View();
    if (view.empty()) return {};
    // Printable ASCII at both ends and no capital or non-ASCII letter anywhere (the sub-order
    // numbers of real exports): normalising would change nothing.
    const auto printable = [](unsigned char c) { return c > 0x20 && c < 0x7F; };
    bool normalised = printable(static_cast<unsigned char>(view.front())) &&
                      printable(static_cast<unsigned char>(view.back()));
    for (size_t i = 0; normalised && i < view.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(view[i]);
        normalised = c < 0x80 && !(c >= 'A' && c <= 'Z');
    }
    if (normalised) return view;
    scratch = KeyText::Normalize(view);
    return scratch;
}

uint64_t SubOrderKeys::TagOf(std::string_view key) { return std::hash<std::string_view>()(key) >> 32 << 32; }

void SubOrderKeys::Grow(std::size_t ids) {
    std::size_t size = slots_.empty() ? 1024 : slots_.size() * 2;
    while (size < 2 * ids) size *= 2;
    std::vector<uint64_t> old;
    MakeFreshList(old, size, size, TaskPool::Shared(), EmptySlot);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (uint64_t entry : old) {
        if (entry == EmptySlot) continue;
        std::size_t slot = (entry >> 32) & mask;
        while (slots_[slot] != EmptySlot) slot = (slot + 1) & mask;
        slots_[slot] = entry;
    }
}

uint32_t SubOrderKeys::IdOf(std::string_view key) { return IdOfKey(key, TagOf(key)); }

std::vector<uint32_t> SubOrderKeys::IdsOf(size_t count, const std::function<std::string_view(size_t)>& keyOf) {
    TaskPool& pool = TaskPool::Shared();
    std::vector<uint64_t> tags;
    MakeFreshList(tags, count, count, pool);
    const std::vector<size_t> bounds = pool.Slices(count);
    pool.ForEach(bounds.size() - 1, [&](size_t slice) {
        for (size_t i = bounds[slice]; i < bounds[slice + 1]; ++i) tags[i] = TagOf(keyOf(i));
    });
    // At most one new id per row: the table is grown once, to its final size.
    if (2 * (size_t{Count()} + count + 1) > slots_.size()) Grow(size_t{Count()} + count + 1);
    const std::size_t mask = slots_.size() - 1;
    // Far enough ahead that the slot has arrived when its row's turn comes.
    constexpr size_t Ahead = 16;
    std::vector<uint32_t> ids;
    MakeFreshList(ids, count, count, pool);
    for (size_t i = 0; i < count; ++i) {
        if (i + Ahead < count) __builtin_prefetch(&slots_[(tags[i + Ahead] >> 32) & mask]);
        ids[i] = IdOfKey(keyOf(i), tags[i]);
    }
    return ids;
}

uint32_t SubOrderKeys::IdOfKey(std::string_view key, uint64_t tag) {
    if (2 * (size_t{Count()} + 1) > slots_.size()) Grow(size_t{Count()} + 1);
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = (tag >> 32) & mask;
    for (; slots_[slot] != EmptySlot; slot = (slot + 1) & mask) {
        const uint64_t entry = slots_[slot];
        const uint32_t id = static_cast<uint32_t>(entry);
        if ((entry & ~uint64_t{UINT32_MAX}) == tag && texts_[id] == key) return id;
    }
    const uint32_t id = Count();
    slots_[slot] = tag | id;
    texts_.push_back(key);
    return id;
}
