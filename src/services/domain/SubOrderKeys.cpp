#include "services/domain/SubOrderKeys.h"

#include <algorithm>
#include <functional>

#include "platform/FreshList.h"
#include "platform/ParallelFilter.h"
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

// The high half of the standard hash.
uint32_t SubOrderKeys::HashOf(std::string_view key) {
    return static_cast<uint32_t>(std::hash<std::string_view>()(key) >> 32);
}

std::vector<uint32_t> SubOrderKeys::IdsOf(size_t count, const std::function<std::string_view(size_t)>& keyOf,
                                          TaskPool& pool) {
    std::vector<uint32_t> hashes;
    MakeFreshList(hashes, count, count, pool);
    const std::vector<size_t> bounds = pool.Slices(count);
    pool.ForEach(bounds.size() - 1, [&](size_t slice) {
        for (size_t i = bounds[slice]; i < bounds[slice + 1]; ++i) hashes[i] = HashOf(keyOf(i));
    });
    // Until the keys new to the index get their ids, key i is numbered first + i in it, and each
    // new key holds the number of its first occurrence.
    const uint32_t first = Count();
    const auto textOf = [&](uint32_t number) { return number < first ? texts_[number] : keyOf(number - first); };
    const std::vector<uint32_t> found = index_.FindOrAddAll(
        hashes, first, [&](uint32_t number, size_t i) { return textOf(number) == keyOf(i); }, pool);
    std::vector<uint32_t>().swap(hashes);
    const auto firstOccurrence = [&](size_t i) { return found[i] == first + i; };
    // The first occurrences of new keys get the next ids in row order, as one IdOf after another
    // would give them; the other rows take the id of their key's first occurrence.
    std::vector<uint32_t> ids;
    MakeFreshList(ids, count, count, pool);
    PickInOrder(
        count, firstOccurrence,
        [&](size_t added) {
            // A fresh list, its pages touched on all cores, rather than a growth that faults them one by one.
            std::vector<std::string_view> texts;
            MakeFreshList(texts, size_t{first} + added, size_t{first} + added, pool);
            std::copy(texts_.begin(), texts_.end(), texts.begin());
            texts_.swap(texts);
        },
        [&](size_t i, size_t rank) {
            ids[i] = static_cast<uint32_t>(first + rank);
            texts_[ids[i]] = keyOf(i);
        },
        pool);
    index_.Renumber(first, [&](uint32_t number) { return ids[number - first]; }, pool);
    pool.ForEach(bounds.size() - 1, [&](size_t slice) {
        for (size_t i = bounds[slice]; i < bounds[slice + 1]; ++i)
            if (!firstOccurrence(i)) ids[i] = found[i] < first ? found[i] : ids[found[i] - first];
    });
    return ids;
}

uint32_t SubOrderKeys::IdOf(std::string_view key) {
    const uint32_t id = Count();
    const uint32_t found = index_.FindOrAdd(HashOf(key), id, [&](uint32_t other) { return texts_[other] == key; });
    if (found != HashIndex::None) return found;
    texts_.push_back(key);
    return id;
}
