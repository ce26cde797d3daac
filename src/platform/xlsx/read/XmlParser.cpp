/*
 * Parses one XML part, sending each start tag, end tag and text run to a Handler. For
 * Namespaces::PrefixOnly it first tries XmlScanner; when that declines, the bytes it already read
 * are replayed ahead of the rest of the input and expat parses the whole document. In the expat
 * path, a ParseState is shared with the C callbacks through expat's user data. Every handler call
 * runs inside Guarded, and ParseWithExpat checks the captured exception, the DTD flag and expat's
 * status after each chunk, in that order.
 */
#include "platform/xlsx/read/XmlParser.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/xlsx/read/XmlScanner.h"

namespace {

// Separates a namespace URI from the local name in the names expat reports; it cannot occur in XML.
constexpr char NamespaceSeparator = '\x01';

// Both views point into the name passed to Split; nothing is copied.
struct QualifiedName {
    std::string_view Namespace;
    std::string_view LocalName;
};

// One scan for the separator and the end: names are short and come with every element.
QualifiedName Split(const char* name, char separatorCharacter) {
    const char* separator = nullptr;
    const char* end = name;
    for (; *end != '\0'; ++end) {
        // Only the first separator splits the name. With ':' as separator, "x:c" gives "x" and
        // "c"; with namespaces resolved, "uri\x01c" gives "uri" and "c". A name without a
        // separator gets an empty namespace.
        if (*end == separatorCharacter && separator == nullptr) separator = end;
    }
    if (separator == nullptr) return {{}, std::string_view(name, static_cast<size_t>(end - name))};
    return {std::string_view(name, static_cast<size_t>(separator - name)),
            std::string_view(separator + 1, static_cast<size_t>(end - separator - 1))};
}

// Whether the attribute name `name` is `localName` in `namespaceUri`.
bool NameEquals(std::string_view name, char separator, std::string_view namespaceUri, std::string_view localName) {
    // With no namespace the whole name must match, so in prefix-only mode "r:id" never matches the
    // local name "id".
    if (namespaceUri.empty()) return name == localName;
    // The exact length check keeps the prefix and suffix tests from overlapping. For URI "u" and
    // local name "id", only the 4-byte name "u\x01id" passes.
    return name.size() == namespaceUri.size() + 1 + localName.size() && name.starts_with(namespaceUri) &&
           name[namespaceUri.size()] == separator && name.ends_with(localName);
}

struct ParseState {
    XML_Parser Parser = nullptr;
    XmlParser::Handler* Handler = nullptr;
    std::exception_ptr Failure;
    bool DeclaresDtd = false;
    char Separator = NamespaceSeparator;
    // Each Element handed to StartElement holds a span into this vector, so it is cleared only
    // when the next element starts.
    std::vector<XmlParser::AttributeEntry> Attributes;  // reused for every element
};

// Runs a handler call; an exception stops the parser and is kept until XML_Parse returns, so that it
// never unwinds through expat's C frames.
template <typename Call>
void Guarded(void* userData, Call call) {
    auto* state = static_cast<ParseState*>(userData);
    // Once a handler has thrown, later callbacks do nothing, so only the first exception is kept.
    if (state->Failure) return;
    try {
        call(*state->Handler, state->Separator);
    } catch (...) {
        state->Failure = std::current_exception();
        XML_StopParser(state->Parser, XML_FALSE);
    }
}

void OnStart(void* userData, const XML_Char* name, const XML_Char** attributes) {
    auto* state = static_cast<ParseState*>(userData);
    Guarded(userData, [&](XmlParser::Handler& handler, char separator) {
        const QualifiedName qualified = Split(name, separator);
        state->Attributes.clear();
        // Expat passes attributes as name/value pairs in one array ended by a null name.
        for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2) {
            state->Attributes.push_back({attribute[0], attribute[1]});
        }
        handler.StartElement(XmlParser::Element(qualified.Namespace, qualified.LocalName, state->Attributes, separator));
    });
}

void OnEnd(void* userData, const XML_Char* name) {
    Guarded(userData, [&](XmlParser::Handler& handler, char separator) {
        handler.EndElement(Split(name, separator).LocalName);
    });
}

void OnCharacters(void* userData, const XML_Char* text, int length) {
    Guarded(userData, [&](XmlParser::Handler& handler, char) {
        handler.Characters(std::string_view(text, static_cast<size_t>(length)));
    });
}

// Only sets a flag and stops the parser; ParseWithExpat turns the flag into DeclaresDocumentType
// after XML_ParseBuffer returns.
void OnDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto* state = static_cast<ParseState*>(userData);
    state->DeclaresDtd = true;
    XML_StopParser(state->Parser, XML_FALSE);
}

void OnEntityDeclaration(void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                         const XML_Char*, const XML_Char*, const XML_Char*) {
    // An entity declaration is refused in the same way as a document type.
    OnDoctype(userData, nullptr, nullptr, nullptr, 0);
}

class ExpatParser {
public:
    explicit ExpatParser(XmlParser::Namespaces namespaces)
        : parser_(namespaces == XmlParser::Namespaces::Resolve ? XML_ParserCreateNS(nullptr, NamespaceSeparator)
                                                               : XML_ParserCreate(nullptr)) {
        if (parser_ == nullptr) throw std::bad_alloc();
    }
    // Frees the parser on every exit from ParseWithExpat, including the throws inside its loop.
    ~ExpatParser() { XML_ParserFree(parser_); }
    ExpatParser(const ExpatParser&) = delete;
    ExpatParser& operator=(const ExpatParser&) = delete;
    XML_Parser Get() const { return parser_; }

private:
    XML_Parser parser_;
};

// Hands out bytes already read from a document, then the rest of it.
class ReplayingReader : public ZipArchive::EntryReader {
public:
    ReplayingReader(const std::string& bytesRead, ZipArchive::EntryReader& rest) : bytesRead_(bytesRead), rest_(rest) {}
    size_t Read(char* buffer, size_t size) override {
        // Once every replayed byte is handed out, all further reads go straight to the underlying
        // reader. bytesRead_ is held by reference, so the string must outlive this reader.
        if (replayed_ == bytesRead_.size()) return rest_.Read(buffer, size);
        const size_t count = std::min(size, bytesRead_.size() - replayed_);
        std::memcpy(buffer, bytesRead_.data() + replayed_, count);
        replayed_ += count;
        return count;
    }

private:
    const std::string& bytesRead_;
    ZipArchive::EntryReader& rest_;
    size_t replayed_ = 0;
};

}  // namespace

std::optional<std::string_view> XmlParser::Element::Attribute(std::string_view localName) const {
    return Attribute(std::string_view(), localName);
}

std::optional<std::string_view> XmlParser::Element::Attribute(std::string_view namespaceUri,
                                                              std::string_view localName) const {
    for (const AttributeEntry& attribute : attributes_) {
        if (NameEquals(attribute.Name, separator_, namespaceUri, localName)) return attribute.Value;
    }
    return std::nullopt;
}

InvalidDataException XmlParser::NotWellFormed(const std::string& description, uint64_t line,
                                              const std::string& reason) {
    return InvalidDataException("The " + description + " is not well-formed XML (line " + std::to_string(line) +
                                ": " + reason + ").");
}

InvalidDataException XmlParser::DeclaresDocumentType(const std::string& description) {
    return InvalidDataException("The " + description +
                                " declares a document type (DTD), which workbooks never do; it is refused.");
}

void XmlParser::Parse(ZipArchive::EntryReader& input, Handler& handler, const std::string& description,
                      Namespaces namespaces) {
    // XmlScanner returns true when it has parsed the whole document. It returns false for a
    // document that is not UTF-8, leaving the bytes it consumed in bytesRead.
    if (namespaces == Namespaces::PrefixOnly) {
        std::string bytesRead;
        if (XmlScanner::Parse(input, handler, description, bytesRead)) return;
        ReplayingReader replay(bytesRead, input);
        ParseWithExpat(replay, handler, description, namespaces);
        return;
    }
    ParseWithExpat(input, handler, description, namespaces);
}

void XmlParser::ParseWithExpat(ZipArchive::EntryReader& input, Handler& handler, const std::string& description,
                               Namespaces namespaces) {
    ExpatParser expat(namespaces);
    ParseState state;
    // Without namespace processing, expat reports names as written, so splitting at ':' yields the
    // prefix and the local name, as the scanner does.
    state.Separator = namespaces == Namespaces::Resolve ? NamespaceSeparator : ':';
    state.Parser = expat.Get();
    state.Handler = &handler;
    XML_SetUserData(state.Parser, &state);
    XML_SetElementHandler(state.Parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(state.Parser, OnCharacters);
    XML_SetStartDoctypeDeclHandler(state.Parser, OnDoctype);
    XML_SetEntityDeclHandler(state.Parser, OnEntityDeclaration);
    XML_SetParamEntityParsing(state.Parser, XML_PARAM_ENTITY_PARSING_NEVER);

    constexpr size_t ChunkSize = 1 << 16;
    bool last = false;
    while (!last) {
        // Reads straight into expat's own buffer, so no extra copy is needed.
        void* buffer = XML_GetBuffer(state.Parser, ChunkSize);
        if (buffer == nullptr) throw std::bad_alloc();
        const size_t got = input.Read(static_cast<char*>(buffer), ChunkSize);
        // A read of zero bytes marks the end. The final XML_ParseBuffer call with isFinal set lets
        // expat report unclosed elements.
        last = got == 0;
        const XML_Status status = XML_ParseBuffer(state.Parser, static_cast<int>(got), last ? XML_TRUE : XML_FALSE);
        // Stopping the parser makes status an error, so a handler's exception and a DTD must be
        // checked first. Otherwise they would be reported as malformed XML.
        if (state.Failure) std::rethrow_exception(state.Failure);
        if (state.DeclaresDtd) throw DeclaresDocumentType(description);
        if (status != XML_STATUS_OK) {
            throw NotWellFormed(description, XML_GetCurrentLineNumber(state.Parser),
                                XML_ErrorString(XML_GetErrorCode(state.Parser)));
        }
    }
}
