#include "platform/xlsx/write/CaseBlindSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>

using namespace std::string_literals;

#include "platform/TaskPool.h"
#include "platform/xlsx/write/CaseBlindText.h"

namespace {

using namespace Xlsx;

std::vector<std::string_view> Views(const std::vector<std::string>& texts) { return {texts.begin(), texts.end()}; }

std::vector<uint32_t> ExpectedOrder(const std::vector<std::string>& texts) {
    std::vector<uint32_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return CaseBlindText::Less(texts[a], texts[b]); });
    return order;
}

// Texts whose order the first bytes alone would get wrong: differences past the sixteenth byte,
// a text that begins another, zero bytes, and non-ASCII bytes before, at and after a difference.
TEST(CaseBlindSort, OrdersAsTheCaseBlindComparison) {
    const std::vector<std::string> texts = {
        "1234567890123456_2", "1234567890123456_10", "1234567890123456", "123456789012345",
        "ABCDEFGHIJKLMNOP", "abcdefghijklmnoq", "abc", "ABC\0"s, "abc\0\x01"s, "",
        "Zebra", "Ärger", "Délivré", "Delivered", "DÉLIVRER", "délivrés", "exchange",
        "abcdefghijklmnopé", "ABCDEFGHIJKLMNOPe", "éa", "\xE2\x84\xAA" "elvin" /* Kelvin sign folds to k */,
        "kelvio", "_", "[", "`", "{"};
    TaskPool pool(3);
    EXPECT_EQ(CaseBlindOrder(Views(texts), pool), ExpectedOrder(texts));
}

// Enough texts for the sort to be split among threads: sub-order numbers in random letter case
// sharing long beginnings, some with a non-ASCII letter.
TEST(CaseBlindSort, OrdersManyTextsAsTheCaseBlindComparisonOnEveryPool) {
    std::mt19937 random(7);
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < 60000; ++i) {
        std::string text = std::string(i % 3 ? "sO" : "So") + std::to_string(100000000000000ull + random() % 5000) + "_" + std::to_string(i);
        if (i % 97 == 0) text.insert(random() % text.size(), "ß");
        texts.push_back(std::move(text));
    }
    const std::vector<uint32_t> expected = ExpectedOrder(texts);
    for (size_t threads : {0u, 4u}) {
        TaskPool pool(threads);
        EXPECT_EQ(CaseBlindOrder(Views(texts), pool), expected) << threads << " helpers";
    }
}

}  // namespace
