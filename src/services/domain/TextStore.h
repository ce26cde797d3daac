#pragma once
// The texts of the rows a compute-profit run reads, stored once in blocks that never move, so that
// rows hold 16-byte TextRefs instead of strings of their own. Files are read on several threads:
// each file gets an arena of its own (taking the store's lock once per file), so storing a text
// takes no lock.
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "models/TextRef.h"

class TextStore {
public:
    // Append-only storage of one file's texts; one thread at a time.
    class Arena {
    public:
        // A copy of `text` that lives as long as this arena (in a store: as long as the store).
        TextRef Keep(std::string_view text);
        // The bytes of the blocks allocated.
        std::size_t Bytes() const { return bytes_; }

    private:
        std::vector<std::unique_ptr<char[]>> blocks_;
        char* free_ = nullptr;
        std::size_t left_ = 0;
        std::size_t bytes_ = 0;
    };

    // The texts of one file being read: every text is kept in the file's own arena, and a text
    // that repeats from row to row (a SKU, a status) is kept once. The table of repeated texts is
    // freed with this object; the texts stay in the store.
    class FileTexts {
    public:
        explicit FileTexts(TextStore& store) : arena_(store.NewArena()) {}
        // A text that differs from row to row (a sub-order number): copied each time.
        TextRef Keep(std::string_view text) { return arena_.Keep(text); }
        // A text that repeats: the copy kept for an equal text before, if any.
        TextRef KeepRepeated(std::string_view text);

    private:
        Arena& arena_;
        std::unordered_map<std::string_view, TextRef> repeated_;
    };

    TextStore() = default;
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;

    // A new arena, owned by the store; safe to call on several threads at once.
    Arena& NewArena();
    // The bytes of every arena's blocks (for measurements; call when no file is being read).
    std::size_t Bytes() const;

private:
    std::mutex mutex_;
    std::deque<Arena> arenas_;  // a deque never moves its elements
};
