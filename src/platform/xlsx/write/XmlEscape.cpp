/*
 * Escapes UTF-8 text for XML content or attribute values in a single pass: bytes that need no
 * change are copied in runs, and each byte or sequence that does is replaced by an entity, a
 * character reference or an _xHHHH_ escape. NeedsPreserve separately tells whether white space at
 * either end must be kept.
 */
#include "platform/xlsx/write/XmlEscape.h"

#include <cstdint>

#include "platform/xlsx/Utf8.h"

namespace Xlsx::XmlEscape {
namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether text[i] starts "_xHHHH_", which a reader would decode as an escape.
bool StartsEscapeLookalike(std::string_view text, size_t i) {
    // The length check comes first so that text[i + 6] is never read past the end; "_x0041_" at
    // index 0 of a 7-byte text passes it.
    if (i + 7 > text.size() || text[i + 1] != 'x' || text[i + 6] != '_') return false;
    for (size_t k = i + 2; k < i + 6; ++k) {
        if (!IsHexDigit(text[k])) return false;
    }
    return true;
}

void AppendCodeEscape(std::string& out, uint32_t code) {
    static const char digits[] = "0123456789ABCDEF";
    out += "_x";
    // Four hex digits from shifts 12, 8, 4 and 0: code 0x0D gives "_x000D_".
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(code >> shift) & 0xF];
    out += '_';
}

void Append(std::string& out, std::string_view text, bool attribute) {
    size_t runStart = 0;
    const auto flushRun = [&](size_t end) { out.append(text.data() + runStart, end - runStart); };
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const char* replacement = nullptr;
        size_t consumed = 1;
        uint32_t escapeCode = 0;
        bool escape = false;
        if (c >= 0x80) {
            uint32_t code = 0;
            consumed = Utf8::SequenceLength(text, i, code);
            if (consumed == 0) {
                // A byte that does not start a valid sequence becomes U+FFFD, and scanning resumes
                // at the next byte.
                replacement = "\xEF\xBF\xBD";
                consumed = 1;
            } else if (code == 0xFFFE || code == 0xFFFF) {
                escape = true;
                escapeCode = code;
            } else {
                i += consumed;
                continue;
            }
        } else if (c == '&') replacement = "&amp;";
        else if (c == '<') replacement = "&lt;";
        else if (c == '>') replacement = "&gt;";
        else if (c == '"' && attribute) replacement = "&quot;";
        else if (c == '\t' && attribute) replacement = "&#9;";
        else if (c == '\n' && attribute) replacement = "&#10;";
        else if (c == '_' && StartsEscapeLookalike(text, i)) replacement = "_x005F_";
        else if (c < 0x20 && c != '\t' && c != '\n') { escape = true; escapeCode = c; }
        else { ++i; continue; }
        // Copy the unchanged bytes before this one, then the replacement, and start the next run
        // after what was consumed.
        flushRun(i);
        if (escape) AppendCodeEscape(out, escapeCode);
        else out += replacement;
        i += consumed;
        runStart = i;
    }
    flushRun(text.size());
}

}  // namespace

void AppendText(std::string& out, std::string_view text) { Append(out, text, false); }

void AppendAttribute(std::string& out, std::string_view text) { Append(out, text, true); }

bool NeedsPreserve(std::string_view text) {
    // Empty text needs no preserve mark.
    if (text.empty()) return false;
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return isSpace(text.front()) || isSpace(text.back());
}

}  // namespace Xlsx::XmlEscape
