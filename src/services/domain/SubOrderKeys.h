#pragma once
// The sub-order numbers of a compute-profit run, each normalised once, when its row is read
// (trimmed, lower-cased by invariant rules, absent counted as empty), and turned into a small
// integer id, so that the steps that match orders with payments work on ids and id-indexed arrays
// instead of texts and hash tables of their own.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "models/TextRef.h"
#include "platform/HashIndex.h"
#include "platform/TaskPool.h"

class SubOrderKeys {
public:
    // The key a row carries for a sub-order number: the number itself when it is already
    // normalised (the sub-order numbers of real exports), else its normalised form kept in `store`
    // (a TextStore::FileTexts or Arena). Present, and empty for an absent number.
    template <typename Store>
    static TextRef KeyOf(TextRef subOrderNo, Store& store) {
        std::string scratch;
        const std::string_view key = Normalised(subOrderNo, scratch);
        if (key.empty()) return "";
        return key.data() == scratch.data() ? store.Keep(key) : subOrderNo;
    }

    // The id of a normalised sub-order number (a KeyOf); a key not seen before gets the next id
    // (ids count up from 0). The key is not copied: it must outlive the keys.
    uint32_t IdOf(std::string_view key);
    // The id of each row's SubOrderKey, in row order: the same ids as IdOf row after row.
    template <typename Row>
    std::vector<uint32_t> IdsOf(const std::vector<Row>& rows, TaskPool& pool = TaskPool::Shared()) {
        return IdsOf(rows.size(), [&rows](size_t i) { return rows[i].SubOrderKey.View(); }, pool);
    }
    // The id of `keyOf(i)` for each i below `count`, in order: the same ids as IdOf one after
    // another, worked out in slices side by side on `pool`. `keyOf` is called on several threads
    // at once.
    std::vector<uint32_t> IdsOf(size_t count, const std::function<std::string_view(size_t)>& keyOf,
                                TaskPool& pool = TaskPool::Shared());
    // The normalised text of an id.
    std::string_view Text(uint32_t id) const { return texts_[id]; }
    // How many ids there are: every id is below this.
    uint32_t Count() const { return static_cast<uint32_t>(texts_.size()); }

private:
    // The text itself when it is already normalised (the usual case), else its normalised form in `scratch`.
    static std::string_view Normalised(TextRef text, std::string& scratch);
    // The hash under which the index finds a normalised text.
    static uint32_t HashOf(std::string_view key);

    HashIndex index_;                      // the ids, found by their texts
    std::vector<std::string_view> texts_;  // by id
};
