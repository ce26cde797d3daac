/*
 * Builds the XML of a relationships part in one string: the constructor opens the root element,
 * each Add or AddPackage appends one Relationship whose Type is the chosen namespace, a slash and
 * `type`, and Xml returns a copy with the root closed, leaving `xml_` open for further additions.
 */
#include "platform/xlsx/write/Relationships.h"

#include "platform/xlsx/OoxmlNames.h"
#include "platform/xlsx/write/XmlWriter.h"

namespace Xlsx {

Relationships::Relationships() {
    xml_ = XmlWriter::Declaration;
    xml_ += "<Relationships xmlns=\"";
    xml_ += Ooxml::PackageRelationshipsNamespace;
    xml_ += "\">";
}

void Relationships::Add(const std::string& id, const std::string& type, const std::string& target) {
    AddOfType(id, Ooxml::RelationshipsNamespace, type, target);
}

void Relationships::AddPackage(const std::string& id, const std::string& type, const std::string& target) {
    AddOfType(id, Ooxml::PackageRelationshipsNamespace, type, target);
}

void Relationships::AddOfType(const std::string& id, std::string_view typeNamespace, const std::string& type,
                              const std::string& target) {
    xml_ += "<Relationship Id=\"" + id + "\" Type=\"";
    xml_ += typeNamespace;
    // For Add with "worksheet", Type reads RelationshipsNamespace followed by "/worksheet".
    xml_ += "/" + type + "\" Target=\"" + target + "\"/>";
}

std::string Relationships::Xml() const { return xml_ + "</Relationships>"; }

}  // namespace Xlsx
