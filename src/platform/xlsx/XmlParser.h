#pragma once
// A streaming XML parser over expat for the parts of a workbook package. Elements arrive one at a
// time with namespace-resolved names; nothing of the document is kept. Documents that declare a
// DTD are refused, so entity expansion (billion laughs, external entities) cannot happen.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ZipArchive.h"

class XmlParser {
public:
    // An element's name and attributes, valid only during the StartElement call.
    class Element {
    public:
        Element(std::string_view namespaceUri, std::string_view localName, const char** attributes, char separator)
            : Namespace(namespaceUri), LocalName(localName), attributes_(attributes), separator_(separator) {}
        std::string_view Namespace;
        std::string_view LocalName;
        // The value of the attribute with this local name and no namespace.
        std::optional<std::string_view> Attribute(std::string_view localName) const;
        // The value of the attribute with this local name in the given namespace.
        std::optional<std::string_view> Attribute(std::string_view namespaceUri, std::string_view localName) const;

    private:
        const char** attributes_;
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
    // stands where the URI would ("x" for "x:c"): faster, for parts whose vocabulary is fixed.
    enum class Namespaces { Resolve, PrefixOnly };

    // Parses the whole content of `input`. `description` names the document in error messages
    // ("part xl/workbook.xml of the workbook \"a.xlsx\""). Raises InvalidDataException for
    // malformed XML or a DTD.
    static void Parse(ZipArchive::EntryReader& input, Handler& handler, const std::string& description,
                      Namespaces namespaces = Namespaces::Resolve);
};
