/*
 * Implements the text helpers by walking UTF-8 a byte at a time: ASCII bytes are handled directly,
 * and ICU's U8_NEXT decodes the rest so that Unicode white space and lower-casing apply to whole
 * code points. Malformed sequences never count as white space and are copied unchanged when
 * lower-casing.
 */
#include "platform/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace Text {
namespace {

// Classifies the code point starting at pos and sets next just past it; ASCII white space is space
// and tab through carriage return. A malformed sequence decodes to a negative value and counts as
// not white, but next still moves past it, so the callers' loops always advance.
bool IsWhiteAt(std::string_view text, size_t pos, size_t& next) {
    unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
        next = pos + 1;
        return c == ' ' || (c >= '\t' && c <= '\r');
    }
    int32_t i = static_cast<int32_t>(pos);
    UChar32 cp;
    U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), cp);
    next = static_cast<size_t>(i);
    return cp >= 0 && u_isUWhiteSpace(cp);
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Requires pos + part.size() <= text.size(); every caller checks the lengths first.
bool EqualsAt(std::string_view text, size_t pos, std::string_view part) {
    for (size_t i = 0; i < part.size(); ++i)
        if (AsciiLower(text[pos + i]) != AsciiLower(part[i])) return false;
    return true;
}

}  // namespace

std::string Trim(std::string_view text) { return std::string(TrimmedView(text)); }

std::string_view TrimmedView(std::string_view text) {
    size_t begin = 0, next = 0;
    while (begin < text.size() && IsWhiteAt(text, begin, next)) begin = next;
    // The end is found by scanning forwards: UTF-8 cannot be decoded reliably backwards when damaged.
    size_t end = begin;
    // end is the byte after the last non-white code point: for "  a b \t", begin is 2 and end 5,
    // giving "a b".
    for (size_t pos = begin; pos < text.size(); pos = next)
        if (!IsWhiteAt(text, pos, next)) end = next;
    return text.substr(begin, end - begin);
}

bool IsBlank(std::string_view text) {
    size_t next = 0;
    for (size_t pos = 0; pos < text.size(); pos = next)
        if (!IsWhiteAt(text, pos, next)) return false;
    return true;
}

bool IsBlank(const std::optional<std::string>& text) { return !text || IsBlank(std::string_view(*text)); }

std::string ToLowerInvariant(std::string_view text) {
    std::string lower;
    lower.reserve(text.size());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            lower.push_back(AsciiLower(static_cast<char>(c)));
            ++i;
            continue;
        }
        int32_t start = i;
        UChar32 cp;
        U8_NEXT(text.data(), i, length, cp);
        if (cp < 0) {  // malformed bytes stay as they are
            lower.append(text.substr(start, i - start));
            continue;
        }
        char buffer[U8_MAX_LENGTH];
        int32_t size = 0;
        // U8_MAX_LENGTH bytes hold any code point, so the unchecked append stays inside buffer;
        // u_tolower maps one code point to one.
        U8_APPEND_UNSAFE(buffer, size, u_tolower(cp));
        lower.append(buffer, size);
    }
    return lower;
}

bool EqualsAsciiCaseBlind(std::string_view a, std::string_view b) {
    return a.size() == b.size() && EqualsAt(a, 0, b);
}

bool ContainsAsciiCaseBlind(std::string_view text, std::string_view part) {
    if (part.size() > text.size()) return false;
    // An empty part matches at position 0, so it is contained in any text, even an empty one.
    for (size_t pos = 0; pos + part.size() <= text.size(); ++pos)
        if (EqualsAt(text, pos, part)) return true;
    return false;
}

bool EndsWithAsciiCaseBlind(std::string_view text, std::string_view suffix) {
    return suffix.size() <= text.size() && EqualsAt(text, text.size() - suffix.size(), suffix);
}

std::string ReplaceNoBreakSpaces(std::string text) {
    // Text with neither space is returned unchanged.
    if (text.find("\u00A0") == std::string::npos && text.find("\u202F") == std::string::npos) return text;
    std::string replaced;
    replaced.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        size_t length = text.compare(pos, 2, "\u00A0") == 0 ? 2 : text.compare(pos, 3, "\u202F") == 0 ? 3 : 0;
        replaced.push_back(length ? ' ' : text[pos]);
        pos += length ? length : 1;
    }
    return replaced;
}

}  // namespace Text
