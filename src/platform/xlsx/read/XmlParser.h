#pragma once
// A streaming XML parser for the parts of a workbook package. Elements arrive one at a time;
// nothing of the document is kept. Documents that declare a DTD are refused, so entity expansion
// (billion laughs, external entities) cannot happen.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Error.h"
#include "platform/ZipArchive.h"

class XmlParser {
public:
    // One attribute as the parser names it: "uri\x01local" with namespaces resolved, "prefix:local"
    // without, or just "local".
    struct AttributeEntry {
        std::string_view Name;
        std::string_view Value;
    };

    // An element's name and attributes, valid only during the StartElement call.
    class Element {
    public:
        Element(std::string_view namespaceUri, std::string_view localName, std::span<const AttributeEntry> attributes,
                char separator)
            : Namespace(namespaceUri), LocalName(localName), attributes_(attributes), separator_(separator) {}
        std::string_view Namespace;  // the namespace URI, or the prefix when namespaces are not resolved
        std::string_view LocalName;
        // The value of the attribute with this local name and no namespace.
        std::optional<std::string_view> Attribute(std::string_view localName) const;
        // The value of the attribute with this local name in the given namespace.
        std::optional<std::string_view> Attribute(std::string_view namespaceUri, std::string_view localName) const;
        // All attributes in the order of the document.
        std::span<const AttributeEntry> Attributes() const { return attributes_; }

    private:
        std::span<const AttributeEntry> attributes_;
        char separator_;
    };

    // Receives the document's events. Exceptions thrown here stop the parse and reach the caller.
    class Handler {
    public:
        virtual ~Handler() = default;
        virtual void StartElement(const Element& element) = 0;
        virtual void EndElement(std::string_view localName) = 0;
        // Character data, possibly in several pieces; CDATA sections arrive the same way.
        virtual void Characters(std::string_view text) = 0;
    };

    // Whether element and attribute names are resolved to namespace URIs. Without, a name's prefix
    // stands where the URI would ("x" for "x:c"): much faster, for parts whose vocabulary is fixed.
    enum class Namespaces { Resolve, PrefixOnly };

    // Parses the whole content of `input`. `description` names the document in error messages
    // ("part xl/workbook.xml of the workbook \"a.xlsx\""). Raises InvalidDataException for
    // malformed XML or a DTD. Without namespace resolution, UTF-8 documents go to the project's
    // own scanner (the large parts: worksheets, shared strings), everything else to expat.
    static void Parse(ZipArchive::EntryReader& input, Handler& handler, const std::string& description,
                      Namespaces namespaces = Namespaces::Resolve);

    // Parses with expat alone, which knows every encoding a document may declare.
    static void ParseWithExpat(ZipArchive::EntryReader& input, Handler& handler, const std::string& description,
                               Namespaces namespaces);

    // The errors both parsers raise.
    static InvalidDataException NotWellFormed(const std::string& description, uint64_t line, const std::string& reason);
    static InvalidDataException DeclaresDocumentType(const std::string& description);
};
