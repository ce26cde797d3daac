/*
 * Compares, orders and hashes UTF-8 text without regard to case. Pure ASCII text takes a fast path
 * that lowers A–Z byte by byte; any other text is case-folded through ICU and handled as folded
 * bytes. Hash and Less are built on the same lowering and folding as Equal, so texts that Equal
 * treats as the same also hash alike.
 */
#include "platform/xlsx/CaseBlindText.h"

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
        // ICU's full case folding can change the length, e.g. "ß" folds to "ss", which is why
        // whole folded strings are compared rather than character by character.
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
            .foldCase()
            .toUTF8String(folded);
    }
    return folded;
}

}  // namespace

size_t Hash(std::string_view text) {
    const auto fnv = [](std::string_view bytes) {
        uint64_t hash = 14695981039346656037ull;
        // FNV-1a over the bytes; lowering inside the loop makes ASCII case irrelevant without
        // building a lowered copy, and matches folded text, whose ASCII letters are already lower.
        for (char c : bytes) hash = (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ull;
        return static_cast<size_t>(hash);
    };
    return IsAscii(text) ? fnv(text) : fnv(Fold(text));
}

bool Equal(std::string_view a, std::string_view b) {
    if (IsAscii(a) && IsAscii(b)) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
    }
    return Fold(a) == Fold(b);
}

bool Less(std::string_view a, std::string_view b) {
    if (IsAscii(a) && IsAscii(b)) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
    }
    // UTF-8 byte order is code point order.
    const std::string foldedA = Fold(a);
    const std::string foldedB = Fold(b);
    // The bytes are compared as unsigned char because char may be signed, which would sort bytes
    // of 0x80 and above before ASCII.
    return std::lexicographical_compare(foldedA.begin(), foldedA.end(), foldedB.begin(), foldedB.end(),
                                        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
}

}  // namespace Xlsx::CaseBlindText
