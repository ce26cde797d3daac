/*
 * Streams a package part through expat and passes each start tag, end tag and character run to a
 * Handler. Every callback finds its ParseState through expat's user data. A handler exception or a
 * DTD stops the parser and is raised once XML_ParseBuffer returns. Input is read in 64 KiB pieces
 * straight into expat's buffer until the reader returns 0. In Resolve mode names arrive as URI,
 * \x01, local name; in PrefixOnly mode ':' serves as the separator, so "x:c" splits into "x" and
 * "c".
 */
#include "platform/xlsx/XmlParser.h"

#include <expat.h>

#include <exception>

#include "platform/Error.h"

namespace {

// Separates a namespace URI from the local name in the names expat reports; it cannot occur in XML.
constexpr char NamespaceSeparator = '\x01';

// Both views point into expat's name string, so they are valid only during the callback.
struct QualifiedName {
    std::string_view Namespace;
    std::string_view LocalName;
};

// One scan for the separator and the end: names are short and come with every element.
QualifiedName Split(const char* name, char separatorCharacter) {
    const char* separator = nullptr;
    const char* end = name;
    for (; *end != '\0'; ++end) {
        // Only the first separator splits the name. A name without one gets an empty namespace:
        // "c" gives {"", "c"}.
        if (*end == separatorCharacter && separator == nullptr) separator = end;
    }
    if (separator == nullptr) return {{}, std::string_view(name, static_cast<size_t>(end - name))};
    return {std::string_view(name, static_cast<size_t>(separator - name)),
            std::string_view(separator + 1, static_cast<size_t>(end - separator - 1))};
}

// Whether the expat name `raw` is `localName` in `namespaceUri`, compared in one scan: attribute
// lookups run for every cell of a sheet.
bool NameEquals(const char* raw, char separator, std::string_view namespaceUri, std::string_view localName) {
    // Each comparison stops at the first difference, at the latest at the terminating NUL of `raw`.
    const auto skip = [&raw](std::string_view part) {
        for (const char c : part) {
            if (*raw++ != c) return false;
        }
        return true;
    };
    // An empty namespaceUri requires raw to be exactly the local name, so an attribute that
    // carries a namespace never matches it.
    if (!namespaceUri.empty() && !(skip(namespaceUri) && *raw++ == separator)) return false;
    return skip(localName) && *raw == '\0';
}

// Failure holds the first exception a handler threw. DeclaresDtd records a doctype or entity
// declaration. Separator is '\x01' or ':' according to the namespace mode.
struct ParseState {
    XML_Parser Parser = nullptr;
    XmlParser::Handler* Handler = nullptr;
    std::exception_ptr Failure;
    bool DeclaresDtd = false;
    char Separator = NamespaceSeparator;
};

// Runs a handler call; an exception stops the parser and is kept until XML_Parse returns, so that it
// never unwinds through expat's C frames.
template <typename Call>
void Guarded(void* userData, Call call) {
    auto* state = static_cast<ParseState*>(userData);
    // Once a handler has failed, later callbacks do nothing.
    if (state->Failure) return;
    try {
        call(*state->Handler, state->Separator);
    } catch (...) {
        state->Failure = std::current_exception();
        // XML_FALSE makes the stop final, so XML_ParseBuffer returns an error status. Parse checks
        // Failure before that status, so the handler's own exception reaches the caller.
        XML_StopParser(state->Parser, XML_FALSE);
    }
}

void OnStart(void* userData, const XML_Char* name, const XML_Char** attributes) {
    Guarded(userData, [&](XmlParser::Handler& handler, char separator) {
        const QualifiedName qualified = Split(name, separator);
        handler.StartElement(XmlParser::Element(qualified.Namespace, qualified.LocalName, attributes, separator));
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

void OnDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto* state = static_cast<ParseState*>(userData);
    state->DeclaresDtd = true;
    // The flag is checked in Parse before the status, so the caller gets the DTD message rather
    // than the parser's abort error.
    XML_StopParser(state->Parser, XML_FALSE);
}

void OnEntityDeclaration(void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                         const XML_Char*, const XML_Char*, const XML_Char*) {
    // An entity declaration is refused in the same way as a doctype.
    OnDoctype(userData, nullptr, nullptr, nullptr, 0);
}

class ExpatParser {
public:
    explicit ExpatParser(XmlParser::Namespaces namespaces)
        : parser_(namespaces == XmlParser::Namespaces::Resolve ? XML_ParserCreateNS(nullptr, NamespaceSeparator)
                                                               : XML_ParserCreate(nullptr)) {
        // Owning the parser here frees it on every exit from Parse, including exceptions.
        if (parser_ == nullptr) throw std::bad_alloc();
    }
    ~ExpatParser() { XML_ParserFree(parser_); }
    ExpatParser(const ExpatParser&) = delete;
    ExpatParser& operator=(const ExpatParser&) = delete;
    XML_Parser Get() const { return parser_; }

private:
    XML_Parser parser_;
};

}  // namespace

std::optional<std::string_view> XmlParser::Element::Attribute(std::string_view localName) const {
    return Attribute(std::string_view(), localName);
}

std::optional<std::string_view> XmlParser::Element::Attribute(std::string_view namespaceUri,
                                                              std::string_view localName) const {
    // expat passes attributes as a null-terminated array of alternating names and values.
    for (const char** attribute = attributes_; *attribute != nullptr; attribute += 2) {
        if (NameEquals(attribute[0], separator_, namespaceUri, localName)) return std::string_view(attribute[1]);
    }
    return std::nullopt;
}

void XmlParser::Parse(ZipArchive::EntryReader& input, Handler& handler, const std::string& description,
                      Namespaces namespaces) {
    ExpatParser expat(namespaces);
    ParseState state;
    // Matches the separator expat uses in Resolve mode; ':' makes prefixes stand in for URIs in
    // PrefixOnly mode.
    state.Separator = namespaces == Namespaces::Resolve ? NamespaceSeparator : ':';
    state.Parser = expat.Get();
    state.Handler = &handler;
    XML_SetUserData(state.Parser, &state);
    XML_SetElementHandler(state.Parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(state.Parser, OnCharacters);
    XML_SetStartDoctypeDeclHandler(state.Parser, OnDoctype);
    XML_SetEntityDeclHandler(state.Parser, OnEntityDeclaration);
    // Parameter entities are never parsed.
    XML_SetParamEntityParsing(state.Parser, XML_PARAM_ENTITY_PARSING_NEVER);

    constexpr size_t ChunkSize = 1 << 16;
    bool last = false;
    while (!last) {
        // Reading straight into expat's own buffer avoids copying each chunk.
        void* buffer = XML_GetBuffer(state.Parser, ChunkSize);
        if (buffer == nullptr) throw std::bad_alloc();
        const size_t got = input.Read(static_cast<char*>(buffer), ChunkSize);
        // A read of 0 bytes makes the final call, which lets expat report a document that ends
        // inside an element.
        last = got == 0;
        const XML_Status status = XML_ParseBuffer(state.Parser, static_cast<int>(got), last ? XML_TRUE : XML_FALSE);
        if (state.Failure) std::rethrow_exception(state.Failure);
        if (state.DeclaresDtd) {
            throw InvalidDataException("The " + description +
                                       " declares a document type (DTD), which workbooks never do; it is refused.");
        }
        if (status != XML_STATUS_OK) {
            throw InvalidDataException("The " + description + " is not well-formed XML (line " +
                                       std::to_string(XML_GetCurrentLineNumber(state.Parser)) + ": " +
                                       XML_ErrorString(XML_GetErrorCode(state.Parser)) + ").");
        }
    }
}
