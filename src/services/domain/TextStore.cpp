#include "services/domain/TextStore.h"

#include <algorithm>
#include <cstring>

namespace {

// Large enough that the per-block overhead vanishes, small enough for a file of a few rows.
constexpr std::size_t BlockSize = 64 * 1024;

}  // namespace

TextRef TextStore::Arena::Keep(std::string_view text) {
    if (text.empty()) return TextRef("");
    if (text.size() > left_) {
        const std::size_t size = std::max(BlockSize, text.size());
        char* block = blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(size)).get();
        bytes_ += size;
        // A text longer than a block gets a block of its own; the current block stays in use.
        if (text.size() > BlockSize) {
            std::memcpy(block, text.data(), text.size());
            return TextRef::Of({block, text.size()});
        }
        free_ = block;
        left_ = BlockSize;
    }
    std::memcpy(free_, text.data(), text.size());
    const TextRef kept = TextRef::Of({free_, text.size()});
    free_ += text.size();
    left_ -= text.size();
    return kept;
}

TextRef TextStore::FileTexts::KeepRepeated(std::string_view text) {
    if (auto found = repeated_.find(text); found != repeated_.end()) return found->second;
    const TextRef kept = arena_.Keep(text);
    repeated_.emplace(*kept, kept);
    return kept;
}

TextStore::Arena& TextStore::NewArena() {
    const std::lock_guard lock(mutex_);
    return arenas_.emplace_back();
}

std::size_t TextStore::Bytes() const {
    std::size_t bytes = 0;
    for (const Arena& arena : arenas_) bytes += arena.Bytes();
    return bytes;
}
