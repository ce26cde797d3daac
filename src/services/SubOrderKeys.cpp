/*
 * Gives each sub-order number's normalised text an id through an open-addressing table: each slot
 * of slots_ holds a 64-bit entry, a hash tag in its upper 32 bits and the id in the lower 32,
 * probed linearly, while texts_ keeps each id's text for comparison and lookup.
 */
#include "services/SubOrderKeys.h"

#include <functional>

#include "services/DataParsingService.h"

// A view into scratch_ lasts only until the next call that needs normalising, since each such call
// overwrites scratch_.
std::string_view SubOrderKeys::Normalised(TextRef text) {
    const std::string_view view = text.View();
    if (view.empty()) return {};
    // Printable ASCII at both ends and no capital or non-ASCII letter anywhere (the sub-order
    // numbers of real exports): NormalizeKey would change nothing.
    const auto printable = [](unsigned char c) { return c > 0x20 && c < 0x7F; };
    bool normalised = printable(static_cast<unsigned char>(view.front())) &&
                      printable(static_cast<unsigned char>(view.back()));
    for (size_t i = 0; normalised && i < view.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(view[i]);
        normalised = c < 0x80 && !(c >= 'A' && c <= 'Z');
    }
    if (normalised) return view;
    scratch_ = DataParsingService().NormalizeKey(view);
    return scratch_;
}

void SubOrderKeys::Grow() {
    // Sizes are 1024, then doubled, always a power of two so that masking picks a slot; old
    // entries are placed again by their stored tag, without hashing any text again.
    std::vector<uint64_t> old(slots_.empty() ? 1024 : slots_.size() * 2, EmptySlot);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (uint64_t entry : old) {
        if (entry == EmptySlot) continue;
        std::size_t slot = (entry >> 32) & mask;
        while (slots_[slot] != EmptySlot) slot = (slot + 1) & mask;
        slots_[slot] = entry;
    }
}

uint32_t SubOrderKeys::IdOf(TextRef subOrderNo) {
    // Growing before each lookup keeps the table at most half full, so probing always reaches an
    // empty slot: with 1024 slots the 512th id is made without growing (2 * 512 = 1024), and the
    // next call grows to 2048, even when its text is already known.
    if (2 * (size_t{Count()} + 1) > slots_.size()) Grow();
    const std::string_view key = Normalised(subOrderNo);
    // Keeps the hash's top 32 bits; their low bits pick the starting slot, and the whole tag is
    // compared before the texts are.
    const uint64_t tag = std::hash<std::string_view>()(key) >> 32 << 32;
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = (tag >> 32) & mask;
    for (; slots_[slot] != EmptySlot; slot = (slot + 1) & mask) {
        const uint64_t entry = slots_[slot];
        const uint32_t id = static_cast<uint32_t>(entry);
        if ((entry & ~uint64_t{UINT32_MAX}) == tag && texts_[id] == key) return id;
    }
    const uint32_t id = Count();
    // The probe stopped at the first empty slot, which takes the new entry.
    slots_[slot] = tag | id;
    // A normalised copy is kept only once, when its id is made.
    texts_.push_back(key.data() == scratch_.data() ? *copies_.Keep(key) : key);
    return id;
}
