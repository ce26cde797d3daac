#include "platform/xlsx/write/CaseBlindSort.h"

#include <algorithm>
#include <bit>

#include "platform/FreshList.h"
#include "platform/ParallelSort.h"
#include "platform/TaskPool.h"
#include "platform/xlsx/write/CaseBlindText.h"

namespace Xlsx {
namespace {

constexpr size_t PrefixBytes = 16;

// A text's first bytes, ASCII letters lowered, big-endian in two words so that comparing the words
// compares the bytes in order; a shorter text is padded with zero bytes, which sort it before any
// longer text it begins.
struct SortKey {
    uint64_t High = 0;
    uint64_t Low = 0;
    uint32_t Index = 0;
    // How many of the prefix bytes are ASCII: a difference at or after the first other byte needs
    // the texts folded.
    uint8_t AsciiBytes = 0;
};

SortKey KeyOf(std::string_view text, uint32_t index) {
    unsigned char bytes[PrefixBytes] = {};
    const size_t length = std::min(text.size(), PrefixBytes);
    size_t ascii = PrefixBytes;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80 && ascii == PrefixBytes) ascii = i;
        bytes[i] = (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
    }
    SortKey key;
    for (size_t i = 0; i < 8; ++i) {
        key.High = key.High << 8 | bytes[i];
        key.Low = key.Low << 8 | bytes[i + 8];
    }
    key.Index = index;
    key.AsciiBytes = static_cast<uint8_t>(ascii);
    return key;
}

}  // namespace

std::vector<uint32_t> CaseBlindOrder(const std::vector<std::string_view>& texts, TaskPool& pool) {
    std::vector<SortKey> keys;
    MakeFreshList(keys, texts.size(), texts.size(), pool);
    const std::vector<size_t> slices = pool.Slices(texts.size());
    pool.ForEach(slices.size() - 1, [&](size_t slice) {
        for (size_t i = slices[slice]; i < slices[slice + 1]; ++i) keys[i] = KeyOf(texts[i], static_cast<uint32_t>(i));
    });
    ParallelSort(keys, [&](const SortKey& a, const SortKey& b) {
        // The first differing prefix byte decides when every byte up to it is ASCII in both texts:
        // Less decides on that same byte, lowered.
        size_t differing = PrefixBytes;
        if (a.High != b.High) {
            differing = static_cast<size_t>(std::countl_zero(a.High ^ b.High)) / 8;
        } else if (a.Low != b.Low) {
            differing = 8 + static_cast<size_t>(std::countl_zero(a.Low ^ b.Low)) / 8;
        }
        if (differing < std::min(a.AsciiBytes, b.AsciiBytes)) return differing < 8 ? a.High < b.High : a.Low < b.Low;
        return CaseBlindText::Less(texts[a.Index], texts[b.Index]);
    }, pool);
    std::vector<uint32_t> order;
    MakeFreshList(order, keys.size(), keys.size(), pool);
    pool.ForEach(slices.size() - 1, [&](size_t slice) {
        for (size_t i = slices[slice]; i < slices[slice + 1]; ++i) order[i] = keys[i].Index;
    });
    return order;
}

}  // namespace Xlsx
