#include "services/SubOrderKeys.h"

#include <functional>

#include "services/DataParsingService.h"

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

std::size_t SubOrderKeys::SlotOf(std::string_view text, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint32_t id = slots_[slot];
        if (id == NoId || (hashes_[id] == hash && texts_[id] == text)) return slot;
    }
}

void SubOrderKeys::Grow() {
    slots_.assign(slots_.empty() ? 1024 : slots_.size() * 2, NoId);
    const std::size_t mask = slots_.size() - 1;
    for (uint32_t id = 0; id < Count(); ++id) {
        std::size_t slot = hashes_[id] & mask;
        while (slots_[slot] != NoId) slot = (slot + 1) & mask;
        slots_[slot] = id;
    }
}

uint32_t SubOrderKeys::IdOf(TextRef subOrderNo) {
    if (2 * (size_t{Count()} + 1) > slots_.size()) Grow();
    const std::string_view key = Normalised(subOrderNo);
    const std::size_t hash = std::hash<std::string_view>()(key);
    const std::size_t slot = SlotOf(key, hash);
    if (slots_[slot] != NoId) return slots_[slot];
    slots_[slot] = Count();
    // A normalised copy is kept only once, when its id is made.
    texts_.push_back(key.data() == scratch_.data() ? *copies_.Keep(key) : key);
    hashes_.push_back(hash);
    return slots_[slot];
}
