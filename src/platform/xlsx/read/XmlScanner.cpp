#include "platform/xlsx/read/XmlScanner.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Text.h"
#include "platform/xlsx/Utf8.h"

namespace {

// The first buffer; it grows only for a construct longer than half of it.
constexpr size_t FirstCapacity = 1 << 18;
// How much of the start is read before deciding on the encoding.
constexpr size_t StartBytes = 4096;

// The reasons given for the commonest faults, in expat's words.
constexpr const char* InvalidToken = "not well-formed (invalid token)";
constexpr const char* BadDeclaration = "XML declaration not well-formed";

enum CharacterClass : uint8_t {
    NameStart = 1,
    NameChar = 2,
    Space = 4,
    TextSpecial = 8,   // text that needs more than a copy: references, line ends, "]]>"
    ValueSpecial = 16, // attribute values: references, white space to normalise, a forbidden "<"
};

constexpr std::array<uint8_t, 256> MakeClasses() {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        uint8_t k = 0;
        // Characters beyond ASCII are taken as name characters without looking at their class.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80) {
            k |= NameStart | NameChar;
        }
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') k |= NameChar;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') k |= Space;
        if (c == '&' || c == '\r' || c == '>') k |= TextSpecial;
        if (c == '&' || c == '<' || c == '\t' || c == '\n' || c == '\r') k |= ValueSpecial;
        classes[static_cast<size_t>(c)] = k;
    }
    return classes;
}
constexpr std::array<uint8_t, 256> Classes = MakeClasses();

bool Is(char c, uint8_t characterClass) {
    return (Classes[static_cast<unsigned char>(c)] & characterClass) != 0;
}

// Whether XML allows the character `code` in a document.
bool IsXmlChar(uint32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

enum class Match { Yes, No, Partly };

// Whether [p, end) starts with `literal`; Partly when it is a prefix of it cut off by `end`.
Match StartsWith(const char* p, const char* end, std::string_view literal) {
    const size_t n = std::min(literal.size(), static_cast<size_t>(end - p));
    if (std::memcmp(p, literal.data(), n) != 0) return Match::No;
    return n == literal.size() ? Match::Yes : Match::Partly;
}

const char* Find(const char* from, const char* end, std::string_view literal) {
#ifdef _WIN32
    // Windows' C library has no memmem.
    const size_t at = std::string_view(from, static_cast<size_t>(end - from)).find(literal);
    return at == std::string_view::npos ? nullptr : from + at;
#else
    return static_cast<const char*>(memmem(from, static_cast<size_t>(end - from), literal.data(), literal.size()));
#endif
}

// The last `c` in [begin, end), or null.
const char* FindLast(const char* begin, const char* end, char c) {
#ifdef _WIN32
    // Windows' C library has no memrchr.
    const size_t at = std::string_view(begin, static_cast<size_t>(end - begin)).rfind(c);
    return at == std::string_view::npos ? nullptr : begin + at;
#else
    return static_cast<const char*>(memrchr(begin, c, static_cast<size_t>(end - begin)));
#endif
}

// The encoding named by an XML declaration at the start of `start`, if any. Read loosely: the
// declaration itself is checked when it is parsed.
std::optional<std::string_view> DeclaredEncoding(std::string_view start) {
    if (!start.starts_with("<?xml") || start.size() < 6 || !Is(start[5], Space)) return std::nullopt;
    const std::string_view declaration = start.substr(0, start.find("?>"));
    const size_t name = declaration.find("encoding");
    if (name == std::string_view::npos) return std::nullopt;
    size_t at = declaration.find_first_not_of(" \t\r\n", name + 8);
    if (at == std::string_view::npos || declaration[at] != '=') return std::nullopt;
    at = declaration.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string_view::npos || (declaration[at] != '"' && declaration[at] != '\'')) return std::nullopt;
    const size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return declaration.substr(at + 1, close - at - 1);
}

// Whether `start` holds enough of a document to tell its encoding: a few characters, and the
// whole XML declaration if it begins with one.
bool EncodingIsKnown(std::string_view start) {
    if (start.starts_with("\xEF\xBB\xBF")) start.remove_prefix(3);
    if (start.size() < 6) return false;
    return !start.starts_with("<?xml") || start.find("?>") != std::string_view::npos;
}

class Scanner {
public:
    Scanner(ZipArchive::EntryReader& input, XmlParser::Handler& handler, const std::string& description)
        : input_(input), handler_(handler), description_(description), capacity_(FirstCapacity),
          data_(new char[FirstCapacity]) {
        values_.reserve(capacity_);
    }

    bool Run(std::string& bytesRead) {
        if (!ReadStart(bytesRead)) return false;
        for (;;) {
            if (pos_ == end_) {
                if (eof_) break;
                Fill();
                continue;
            }
            if (data_[pos_] == '<' ? Markup() : TextRun()) {
                atStart_ = false;
            } else {
                Fill();
            }
        }
        if (!openStarts_.empty() || !sawRoot_) Fail(data_.get() + pos_, "no element found");
        return true;
    }

private:
    [[noreturn]] void Fail(const char* at, const std::string& reason) const {
        const uint64_t line = linesBefore_ + static_cast<uint64_t>(std::count(static_cast<const char*>(data_.get()), at, '\n')) + 1;
        throw XmlParser::NotWellFormed(description_, line, reason);
    }

    // A construct runs past the bytes read so far: false, to read more, unless the document ends.
    bool More() const {
        if (eof_) Fail(data_.get() + pos_, "unclosed token");
        return false;
    }

    // Reads the start of the document and decides on its encoding; false, with the bytes read
    // in `bytesRead`, when it is not UTF-8.
    bool ReadStart(std::string& bytesRead) {
        size_t raw = 0;
        while (raw < StartBytes && !eof_ && !EncodingIsKnown(std::string_view(data_.get(), raw))) {
            const size_t got = input_.Read(data_.get() + raw, StartBytes - raw);
            eof_ = got == 0;
            raw += got;
        }
        const std::string_view start(data_.get(), raw);
        const auto byte = [&](size_t i) { return i < raw ? static_cast<unsigned char>(start[i]) : 0x100u; };
        const bool byteOrderMark16 = (byte(0) == 0xFE && byte(1) == 0xFF) || (byte(0) == 0xFF && byte(1) == 0xFE);
        // "<" in UTF-16 or UTF-32 has a zero byte before or after it.
        const bool wideCharacters = byte(0) == 0 || byte(1) == 0;
        if (start.starts_with("\xEF\xBB\xBF")) pos_ = 3;
        const std::optional<std::string_view> encoding = DeclaredEncoding(start.substr(pos_));
        if (byteOrderMark16 || wideCharacters || (encoding && !Text::EqualsAsciiCaseBlind(*encoding, "UTF-8"))) {
            bytesRead.assign(start);
            return false;
        }
        end_ = pos_;
        Accept(raw);
        return true;
    }

    // Reads more of the document behind the unread bytes, moving them to the front.
    void Fill() {
        const size_t unread = end_ - pos_;
        if (unread >= XmlScanner::MaxMarkupBytes) {
            throw InvalidDataException("The " + description_ + " holds a tag, comment or section longer than " +
                                       std::to_string(XmlScanner::MaxMarkupBytes >> 20) +
                                       " MB, which no workbook writes.");
        }
        if (pos_ > 0) {
            linesBefore_ += static_cast<uint64_t>(std::count(data_.get(), data_.get() + pos_, '\n'));
            std::memmove(data_.get(), data_.get() + pos_, unread);
            pos_ = 0;
            end_ = unread;
        }
        // A construct that fills half the buffer doubles it, so that scanning it again after each
        // read costs no more than reading it.
        if (unread + tail_.size() > capacity_ / 2) Grow();
        std::memcpy(data_.get() + end_, tail_.data(), tail_.size());
        const size_t raw = end_ + tail_.size();
        tail_.clear();
        const size_t got = input_.Read(data_.get() + raw, capacity_ - 1 - raw);
        eof_ = got == 0;
        Accept(raw + got);
    }

    void Grow() {
        const size_t capacity = capacity_ * 2;
        std::unique_ptr<char[]> data(new char[capacity]);
        std::memcpy(data.get(), data_.get(), end_);
        data_ = std::move(data);
        capacity_ = capacity;
        values_.reserve(capacity_);
    }

    // Checks the characters read up to `raw` and makes the complete ones available; an
    // incomplete UTF-8 sequence at the end waits for the next read.
    void Accept(size_t raw) {
        const char* checked = Validate(data_.get() + end_, data_.get() + raw);
        tail_.assign(checked, static_cast<const char*>(data_.get() + raw));
        end_ = static_cast<size_t>(checked - data_.get());
        data_[end_] = '\0';  // stops every scan of names and spaces at the end of what was read
    }

    // Checks that [p, end) holds only characters XML allows, in well-formed UTF-8; returns where an
    // incomplete sequence at the end starts.
    const char* Validate(const char* p, const char* end) const {
        constexpr uint64_t High = 0x8080808080808080ull;
        constexpr uint64_t Below20 = 0x2020202020202020ull;
        while (p < end) {
            // Eight printable ASCII characters at a time, the bulk of every workbook part.
            while (end - p >= 8) {
                uint64_t word;
                std::memcpy(&word, p, 8);
                if (((word & High) | ((word - Below20) & ~word & High)) != 0) break;
                p += 8;
            }
            if (p == end) break;
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c < 0x80) {
                if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') Fail(p, InvalidToken);
                ++p;
                continue;
            }
            const size_t length = Utf8::SequenceLengthFromLead(c);
            if (length == 0) Fail(p, InvalidToken);
            if (static_cast<size_t>(end - p) < length) {
                if (eof_) Fail(p, InvalidToken);
                return p;
            }
            uint32_t code = 0;
            if (Utf8::SequenceLength(std::string_view(p, length), 0, code) != length || code == 0xFFFE ||
                code == 0xFFFF) {
                Fail(p, InvalidToken);
            }
            p += length;
        }
        return p;
    }

    bool TextRun() {
        const char* start = data_.get() + pos_;
        const char* end = data_.get() + end_;
        const char* stop = static_cast<const char*>(std::memchr(start, '<', static_cast<size_t>(end - start)));
        if (stop == nullptr) {
            stop = eof_ ? end : HoldBack(start, end);
            if (stop == start) return false;
        }
        Text(start, stop);
        pos_ = static_cast<size_t>(stop - data_.get());
        return true;
    }

    // Where to stop handing out text at the end of the bytes read: before a reference whose ";"
    // is not read yet, a CR whose LF may follow, or a "]" that may begin "]]>".
    static const char* HoldBack(const char* begin, const char* end) {
        const char* cut = end;
        const char* ampersand = FindLast(begin, end, '&');
        if (ampersand != nullptr && std::memchr(ampersand, ';', static_cast<size_t>(end - ampersand)) == nullptr) {
            cut = ampersand;
        }
        while (cut > begin && (cut[-1] == '\r' || cut[-1] == ']')) --cut;
        return cut;
    }

    void Text(const char* begin, const char* end) {
        if (openStarts_.empty()) {
            for (const char* p = begin; p < end; ++p) {
                if (!Is(*p, Space)) Fail(p, sawRoot_ ? "junk after document element" : InvalidToken);
            }
            return;
        }
        const char* p = begin;
        while (p < end && !Is(*p, TextSpecial)) ++p;
        if (p == end) {
            handler_.Characters(std::string_view(begin, static_cast<size_t>(end - begin)));
            return;
        }
        text_.assign(begin, p);
        while (p < end) {
            const char c = *p;
            if (c == '&') {
                p = Reference(p, end, text_);
            } else if (c == '\r') {
                text_ += '\n';
                if (++p < end && *p == '\n') ++p;
            } else {
                if (c == '>' && p - begin >= 2 && p[-1] == ']' && p[-2] == ']') {
                    Fail(p, InvalidToken);
                }
                text_ += c;
                ++p;
            }
        }
        handler_.Characters(text_);
    }

    // Appends what the reference at `p` ("&amp;", "&#65;", "&#x41;") stands for to `out` and returns
    // where it ends.
    const char* Reference(const char* p, const char* end, std::string& out) const {
        const auto* semicolon = static_cast<const char*>(std::memchr(p, ';', static_cast<size_t>(end - p)));
        if (semicolon == nullptr) Fail(p, InvalidToken);
        const std::string_view name(p + 1, static_cast<size_t>(semicolon - p - 1));
        if (name == "lt") {
            out += '<';
        } else if (name == "gt") {
            out += '>';
        } else if (name == "amp") {
            out += '&';
        } else if (name == "quot") {
            out += '"';
        } else if (name == "apos") {
            out += '\'';
        } else if (name.starts_with('#')) {
            out.append(CharacterReference(p, name.substr(1)));
        } else {
            const bool isName = !name.empty() && Is(name.front(), NameStart) &&
                                std::all_of(name.begin(), name.end(), [](char c) { return Is(c, NameChar); });
            Fail(p, isName ? "undefined entity" : InvalidToken);
        }
        return semicolon + 1;
    }

    // The UTF-8 text of a character reference's number ("65", "x41").
    std::string CharacterReference(const char* at, std::string_view number) const {
        const bool hex = number.starts_with('x');
        if (hex) number.remove_prefix(1);
        if (number.empty()) Fail(at, InvalidToken);
        uint32_t code = 0;
        for (const char c : number) {
            uint32_t digit;
            if (IsAsciiDigit(c)) {
                digit = static_cast<uint32_t>(c - '0');
            } else if (hex && c >= 'a' && c <= 'f') {
                digit = static_cast<uint32_t>(c - 'a' + 10);
            } else if (hex && c >= 'A' && c <= 'F') {
                digit = static_cast<uint32_t>(c - 'A' + 10);
            } else {
                Fail(at, InvalidToken);
            }
            code = std::min<uint32_t>(code * (hex ? 16 : 10) + digit, 0x110000);  // stays beyond U+10FFFF
        }
        if (!IsXmlChar(code)) Fail(at, "reference to invalid character number");
        std::string text;
        Utf8::Append(text, code);
        return text;
    }

    // A tag, comment, CDATA section, processing instruction or declaration at pos_.
    bool Markup() {
        const char* p = data_.get() + pos_;
        const char* end = data_.get() + end_;
        if (end - p < 2) return More();
        switch (p[1]) {
        case '/':
            return EndTag(p, end);
        case '?':
            return ProcessingInstruction(p, end);
        case '!':
            return Declaration(p, end);
        default:
            return StartTag(p, end);
        }
    }

    bool Declaration(const char* p, const char* end) {
        bool cutOff = false;
        for (const std::string_view literal : {"<!--", "<![CDATA[", "<!DOCTYPE"}) {
            const Match match = StartsWith(p, end, literal);
            if (match == Match::Partly) cutOff = true;
            if (match != Match::Yes) continue;
            if (literal == "<!--") return Comment(p, end);
            if (literal == "<![CDATA[") return CData(p, end);
            throw XmlParser::DeclaresDocumentType(description_);
        }
        if (cutOff) return More();
        Fail(p, InvalidToken);
    }

    bool Comment(const char* p, const char* end) {
        const char* dashes = Find(p + 4, end, "--");
        if (dashes == nullptr || dashes + 2 == end) return More();
        if (dashes[2] != '>') Fail(dashes, InvalidToken);
        pos_ = static_cast<size_t>(dashes + 3 - data_.get());
        return true;
    }

    bool CData(const char* p, const char* end) {
        if (openStarts_.empty()) Fail(p, InvalidToken);
        const char* content = p + 9;
        const char* close = Find(content, end, "]]>");
        if (close == nullptr) return More();
        if (close > content) {
            // Only line ends change inside a section.
            text_.clear();
            for (const char* c = content; c < close; ++c) {
                if (*c == '\r') {
                    text_ += '\n';
                    if (c + 1 < close && c[1] == '\n') ++c;
                } else {
                    text_ += *c;
                }
            }
            handler_.Characters(text_);
        }
        pos_ = static_cast<size_t>(close + 3 - data_.get());
        return true;
    }

    // Reads the name at `p`; false when the bytes read end inside it. Raises for no name at all.
    bool ReadName(const char*& p, const char* end) const {
        if (!Is(*p, NameStart)) {
            if (p == end) return More();
            Fail(p, InvalidToken);
        }
        while (Is(*p, NameChar)) ++p;
        return p != end || More();
    }

    static void SkipSpaces(const char*& p) {
        while (Is(*p, Space)) ++p;
    }

    bool ProcessingInstruction(const char* p, const char* end) {
        const char* q = p + 2;
        if (!ReadName(q, end)) return false;
        const std::string_view target(p + 2, static_cast<size_t>(q - p - 2));
        if (target == "xml") {
            if (!atStart_) Fail(p, "XML or text declaration not at start of entity");
            return XmlDeclaration(p, q, end);
        }
        if (Text::EqualsAsciiCaseBlind(target, "xml")) Fail(p, InvalidToken);
        // The target ends the instruction or a space follows it.
        if (*q == '?') {
            if (q + 1 == end) return More();
            if (q[1] != '>') Fail(q, InvalidToken);
        } else if (!Is(*q, Space)) {
            Fail(q, InvalidToken);
        }
        const char* close = Find(q, end, "?>");
        if (close == nullptr) return More();
        pos_ = static_cast<size_t>(close + 2 - data_.get());
        return true;
    }

    // `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>`: version required, then the
    // others if present, in this order.
    bool XmlDeclaration(const char* p, const char* afterTarget, const char* end) {
        const char* close = Find(afterTarget, end, "?>");
        if (close == nullptr) return More();
        struct Pseudo {
            std::string_view Name;
            std::string_view Value;
        };
        std::vector<Pseudo> attributes;
        for (const char* q = afterTarget;;) {
            const char* spaces = q;
            while (q < close && Is(*q, Space)) ++q;
            if (q == close) break;
            if (q == spaces) Fail(p, BadDeclaration);
            const char* name = q;
            while (q < close && IsAsciiLetter(*q)) ++q;
            const std::string_view attributeName(name, static_cast<size_t>(q - name));
            while (q < close && Is(*q, Space)) ++q;
            if (attributeName.empty() || q == close || *q != '=') Fail(p, BadDeclaration);
            ++q;
            while (q < close && Is(*q, Space)) ++q;
            if (q == close || (*q != '"' && *q != '\'')) Fail(p, BadDeclaration);
            const char* valueEnd = static_cast<const char*>(std::memchr(q + 1, *q, static_cast<size_t>(close - q - 1)));
            if (valueEnd == nullptr) Fail(p, BadDeclaration);
            attributes.push_back({attributeName, std::string_view(q + 1, static_cast<size_t>(valueEnd - q - 1))});
            q = valueEnd + 1;
        }
        const auto all = [](std::string_view text, auto allowed) { return std::all_of(text.begin(), text.end(), allowed); };
        size_t i = 0;
        if (attributes.empty() || attributes[0].Name != "version" ||
            !all(attributes[0].Value, [](char c) {
                return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '.' || c == '_' || c == '-';
            })) {
            Fail(p, BadDeclaration);
        }
        ++i;
        if (i < attributes.size() && attributes[i].Name == "encoding") {
            const std::string_view value = attributes[i].Value;
            if (value.empty() || !IsAsciiLetter(value.front()) ||
                !all(value, [](char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '.' || c == '_' || c == '-'; })) {
                Fail(p, BadDeclaration);
            }
            ++i;
        }
        if (i < attributes.size() && attributes[i].Name == "standalone") {
            if (attributes[i].Value != "yes" && attributes[i].Value != "no") Fail(p, BadDeclaration);
            ++i;
        }
        if (i != attributes.size()) Fail(p, BadDeclaration);
        pos_ = static_cast<size_t>(close + 2 - data_.get());
        return true;
    }

    bool StartTag(const char* p, const char* end) {
        const char* q = p + 1;
        if (!ReadName(q, end)) return false;
        const std::string_view name(p + 1, static_cast<size_t>(q - p - 1));
        attributes_.clear();
        values_.clear();
        bool empty = false;
        for (;;) {
            const char* spaces = q;
            SkipSpaces(q);
            if (q == end) return More();
            if (*q == '>') {
                ++q;
                break;
            }
            if (*q == '/') {
                if (q + 1 == end) return More();
                if (q[1] != '>') Fail(q, InvalidToken);
                q += 2;
                empty = true;
                break;
            }
            if (q == spaces) Fail(q, InvalidToken);
            const char* attributeName = q;
            if (!ReadName(q, end)) return false;
            const std::string_view qualifiedName(attributeName, static_cast<size_t>(q - attributeName));
            SkipSpaces(q);
            if (q == end) return More();
            if (*q != '=') Fail(q, InvalidToken);
            ++q;
            SkipSpaces(q);
            if (q == end) return More();
            const char quote = *q;
            if (quote != '"' && quote != '\'') Fail(q, InvalidToken);
            const char* value = q + 1;
            const auto* valueEnd = static_cast<const char*>(std::memchr(value, quote, static_cast<size_t>(end - value)));
            if (valueEnd == nullptr) return More();
            attributes_.push_back({qualifiedName, AttributeValue(value, valueEnd)});
            q = valueEnd + 1;
        }
        CheckDistinctAttributes(p);
        if (openStarts_.empty() && sawRoot_) Fail(p, "junk after document element");
        sawRoot_ = true;
        pos_ = static_cast<size_t>(q - data_.get());
        const size_t colon = name.find(':');
        const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
        const std::string_view localName = colon == std::string_view::npos ? name : name.substr(colon + 1);
        if (!empty) {
            openStarts_.push_back(openNames_.size());
            openNames_.append(name);
        }
        handler_.StartElement(XmlParser::Element(prefix, localName, attributes_, ':'));
        if (empty) handler_.EndElement(localName);
        return true;
    }

    // The value between the quotes [begin, end) with references replaced and white space made
    // spaces. `values_` has room for every value of the tag, so the views stay valid.
    std::string_view AttributeValue(const char* begin, const char* end) {
        const char* p = begin;
        while (p < end && !Is(*p, ValueSpecial)) ++p;
        if (p == end) return std::string_view(begin, static_cast<size_t>(end - begin));
        const size_t start = values_.size();
        values_.append(begin, p);
        while (p < end) {
            const char c = *p;
            if (c == '<') Fail(p, InvalidToken);
            if (c == '&') {
                p = Reference(p, end, values_);
            } else if (Is(c, Space)) {
                values_ += ' ';
                if (c == '\r' && p + 1 < end && p[1] == '\n') ++p;
                ++p;
            } else {
                values_ += c;
                ++p;
            }
        }
        return std::string_view(values_.data() + start, values_.size() - start);
    }

    void CheckDistinctAttributes(const char* tag) {
        constexpr size_t FewAttributes = 16;
        if (attributes_.size() <= FewAttributes) {
            for (size_t i = 1; i < attributes_.size(); ++i) {
                for (size_t k = 0; k < i; ++k) {
                    if (attributes_[i].Name == attributes_[k].Name) Fail(tag, "duplicate attribute");
                }
            }
            return;
        }
        std::vector<std::string_view> names;
        for (const XmlParser::AttributeEntry& attribute : attributes_) names.push_back(attribute.Name);
        std::sort(names.begin(), names.end());
        if (std::adjacent_find(names.begin(), names.end()) != names.end()) Fail(tag, "duplicate attribute");
    }

    bool EndTag(const char* p, const char* end) {
        const char* q = p + 2;
        if (!ReadName(q, end)) return false;
        const std::string_view name(p + 2, static_cast<size_t>(q - p - 2));
        SkipSpaces(q);
        if (q == end) return More();
        if (*q != '>') Fail(q, InvalidToken);
        if (openStarts_.empty()) Fail(p, sawRoot_ ? "junk after document element" : InvalidToken);
        if (std::string_view(openNames_).substr(openStarts_.back()) != name) Fail(p, "mismatched tag");
        openNames_.resize(openStarts_.back());
        openStarts_.pop_back();
        pos_ = static_cast<size_t>(q + 1 - data_.get());
        const size_t colon = name.find(':');
        handler_.EndElement(colon == std::string_view::npos ? name : name.substr(colon + 1));
        return true;
    }

    ZipArchive::EntryReader& input_;
    XmlParser::Handler& handler_;
    const std::string& description_;

    // The bytes read: [pos_, end_) are complete characters not yet parsed, data_[end_] is a zero
    // byte, and `tail_` holds an incomplete UTF-8 sequence that was read after them.
    size_t capacity_;
    std::unique_ptr<char[]> data_;
    size_t pos_ = 0;
    size_t end_ = 0;
    std::string tail_;
    bool eof_ = false;
    uint64_t linesBefore_ = 0;  // line ends in the bytes already dropped from the buffer

    bool atStart_ = true;  // nothing parsed yet: where an XML declaration may stand
    bool sawRoot_ = false;
    std::string openNames_;           // the names of the open elements, one after another
    std::vector<size_t> openStarts_;  // where each open element's name starts in openNames_

    std::vector<XmlParser::AttributeEntry> attributes_;
    std::string values_;  // attribute values that needed decoding
    std::string text_;    // character data that needed decoding
};

}  // namespace

bool XmlScanner::Parse(ZipArchive::EntryReader& input, XmlParser::Handler& handler, const std::string& description,
                       std::string& bytesRead) {
    return Scanner(input, handler, description).Run(bytesRead);
}
