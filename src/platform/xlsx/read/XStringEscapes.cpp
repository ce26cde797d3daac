/*
 * Turns "_xHHHH_" escapes back into text: EscapedUnitAt reads the four hex digits of one escape as
 * a UTF-16 code unit, and AppendDecodedXString walks the text, copying each byte that starts no
 * escape and writing each decoded unit as UTF-8. A high-surrogate escape directly followed by a
 * low-surrogate escape becomes one code point.
 */
#include "platform/xlsx/read/XStringEscapes.h"

#include <optional>

#include "platform/xlsx/Utf8.h"

namespace {

constexpr size_t EscapeLength = 7;  // "_xHHHH_"

// Yields a unit only when all seven characters fit in the text and match the pattern; any non-hex
// digit leaves the text ordinary. For example, "_x000D_" gives 0x0D.
std::optional<char32_t> EscapedUnitAt(std::string_view text, size_t at) {
    if (at + EscapeLength > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') {
        return std::nullopt;
    }
    char32_t unit = 0;
    for (size_t i = at + 2; i < at + 6; ++i) {
        const char c = text[i];
        unit <<= 4;
        if (c >= '0' && c <= '9') {
            unit |= static_cast<char32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            unit |= static_cast<char32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            unit |= static_cast<char32_t>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
    }
    return unit;
}

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string DecodeXString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendDecodedXString(text, out);
    return out;
}

void AppendDecodedXString(std::string_view text, std::string& out) {
    // Text with no "_x" cannot hold an escape, so it is copied in one step.
    if (text.find("_x") == std::string_view::npos) {
        out.append(text);
        return;
    }
    size_t i = 0;
    while (i < text.size()) {
        const std::optional<char32_t> unit = EscapedUnitAt(text, i);
        if (!unit) {
            out.push_back(text[i++]);
            continue;
        }
        // The whole escape is consumed, so in "_x005F_x000D_" the remaining "x000D_" no longer
        // starts with '_' and stays literal.
        i += EscapeLength;
        if (IsHighSurrogate(*unit)) {
            const std::optional<char32_t> low = EscapedUnitAt(text, i);
            if (low && IsLowSurrogate(*low)) {
                i += EscapeLength;
                // For example, "_xD83D__xDE00_" gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                Utf8::Append(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
                continue;
            }
        }
        // An unpaired surrogate has no UTF-8 form, so it is written as U+FFFD.
        Utf8::Append(out, IsHighSurrogate(*unit) || IsLowSurrogate(*unit) ? U'\uFFFD' : *unit);
    }
}
