/*
 * Checks that CaseBlindText's Equal, Hash and Less agree with each other across ASCII and Unicode
 * case folding, and that Less orders texts by their folded code points.
 */
#include "platform/xlsx/write/CaseBlindText.h"

#include <gtest/gtest.h>

namespace {

using namespace Xlsx;

// Each equal pair must also hash alike and be ordered neither way. Folding may change the length,
// as when ß is compared with SS.
TEST(CaseBlindText, EqualTextsHashAlikeAcrossAsciiAndUnicode) {
    const std::vector<std::pair<std::string, std::string>> equal = {
        {"Delivered", "DELIVERED"}, {"kurta-red-01", "KURTA-RED-01"}, {"", ""},
        {"Délivré", "DÉLIVRÉ"}, {"\xE2\x84\xAA", "k"} /* Kelvin sign folds to k */, {"Straße", "STRASSE"}};
    for (const auto& [a, b] : equal) {
        EXPECT_TRUE(CaseBlindText::Equal(a, b)) << a << " / " << b;
        EXPECT_EQ(CaseBlindText::Hash(a), CaseBlindText::Hash(b)) << a << " / " << b;
        EXPECT_FALSE(CaseBlindText::Less(a, b) || CaseBlindText::Less(b, a)) << a << " / " << b;
    }
    // A trailing space, a dropped accent and a prefix all keep texts apart.
    for (const auto& [a, b] : std::vector<std::pair<std::string, std::string>>{
             {"Delivered", "Delivered "}, {"é", "e"}, {"a", "b"}, {"RTO", "RTO_LOCKED"}}) {
        EXPECT_FALSE(CaseBlindText::Equal(a, b)) << a << " / " << b;
    }
}

TEST(CaseBlindText, OrdersByFoldedCodePoints) {
    const std::vector<std::pair<std::string, std::string>> ascending = {
        {"apple", "Banana"}, {"RTO", "rto_locked"}, {"", "a"}, {"Return", "returned"},
        {"Delivered", "Délivré"} /* e before é */, {"délivré", "Exchange"} /* only the first difference counts */,
        {"Zebra", "Ärger"} /* non-ASCII after ASCII letters */};
    for (const auto& [a, b] : ascending) {
        EXPECT_TRUE(CaseBlindText::Less(a, b)) << a << " < " << b;
        EXPECT_FALSE(CaseBlindText::Less(b, a)) << b << " !< " << a;
    }
}

}  // namespace
