#include "platform/xlsx/write/CaseBlindText.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <string>

namespace Xlsx::CaseBlindText {
namespace {

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The case-folded UTF-8 form; ASCII letters lowered directly.
std::string Fold(std::string_view text) {
    std::string folded;
    if (IsAscii(text)) {
        folded.resize(text.size());
        std::transform(text.begin(), text.end(), folded.begin(), LowerAscii);
    } else {
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
            .foldCase()
            .toUTF8String(folded);
    }
    return folded;
}

}  // namespace

size_t Hash(std::string_view text) {
    const auto fnv = [](std::string_view bytes, bool stopAtNonAscii, bool& stopped) {
        uint64_t hash = 14695981039346656037ull;
        for (char c : bytes) {
            if (stopAtNonAscii && static_cast<unsigned char>(c) >= 0x80) {
                stopped = true;
                break;
            }
            hash = (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ull;
        }
        return static_cast<size_t>(hash);
    };
    bool nonAscii = false;
    const size_t hash = fnv(text, true, nonAscii);
    // ASCII text hashes as its lower case, which is its folded form; other text is folded first.
    return nonAscii ? fnv(Fold(text), false, nonAscii) : hash;
}

bool Equal(std::string_view a, std::string_view b) {
    if (a.size() == b.size()) {
        size_t i = 0;
        for (; i < a.size(); ++i) {
            if (static_cast<unsigned char>(a[i]) >= 0x80 || static_cast<unsigned char>(b[i]) >= 0x80) break;
            if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
        }
        if (i == a.size()) return true;
    } else if (IsAscii(a) && IsAscii(b)) {
        return false;
    }
    return Fold(a) == Fold(b);
}

bool Less(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80) {
            // UTF-8 byte order is code point order.
            const std::string foldedA = Fold(a);
            const std::string foldedB = Fold(b);
            return std::lexicographical_compare(
                foldedA.begin(), foldedA.end(), foldedB.begin(), foldedB.end(),
                [](char p, char q) { return static_cast<unsigned char>(p) < static_cast<unsigned char>(q); });
        }
        // The first difference between ASCII letters decides: folding what follows cannot change it.
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return LowerAscii(a[i]) < LowerAscii(b[i]);
    }
    // Folding never empties a character, so the shorter text comes first.
    return a.size() < b.size();
}

}  // namespace Xlsx::CaseBlindText
