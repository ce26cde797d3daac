/*
 * Encodes code points as UTF-8 and decodes single UTF-8 sequences, refusing ill-formed ones.
 * SequenceLengthFromLead screens the lead byte, and SequenceLength builds on it to check the
 * continuation bytes and the decoded value.
 */
#include "platform/xlsx/Utf8.h"

namespace Utf8 {

void Append(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        // For example, U+00E9 gives 0xC3 0xA9.
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        // Within U+10FFFF, code >> 18 is at most 4, so the lead byte stays within 0xF0 to 0xF4.
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

size_t SequenceLengthFromLead(unsigned char lead) {
    // 0xC0 and 0xC1 could begin only overlong two-byte forms, and bytes from 0xF5 only values
    // above U+10FFFF. These, continuation bytes and ASCII all yield 0.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

size_t SequenceLength(std::string_view text, size_t i, uint32_t& code) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const size_t length = SequenceLengthFromLead(byte(i));
    // text[i] is read before this check, so i must be below text.size().
    if (length == 0 || i + length > text.size()) return 0;
    static constexpr uint32_t LeadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
    static constexpr uint32_t Minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    code = byte(i) & LeadMask[length];
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800. F4 90 80 80 decodes to
    // 0x110000 and fails the U+10FFFF bound.
    if (code < Minimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace Utf8
