/*
 * Builds the [Content_Types].xml part as one growing string. The constructor writes the
 * declaration, the root element and two Default entries. Each Add call appends one Override whose
 * content type is a fixed prefix joined with the given suffix, and Xml closes the root element.
 */
#include "platform/xlsx/write/ContentTypes.h"

#include "platform/xlsx/OoxmlNames.h"
#include "platform/xlsx/write/XmlWriter.h"

namespace Xlsx {
namespace {

// The shared officeDocument prefix, which SpreadsheetType extends: "worksheet+xml" becomes the
// prefix, then "spreadsheetml.", then "worksheet+xml".
const std::string OfficeDocumentType = "application/vnd.openxmlformats-officedocument.";
const std::string SpreadsheetType = OfficeDocumentType + "spreadsheetml.";

}  // namespace

ContentTypes::ContentTypes() {
    xml_ = XmlWriter::Declaration;
    xml_ += "<Types xmlns=\"";
    xml_ += Ooxml::ContentTypesNamespace;
    xml_ += "\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
}

void ContentTypes::AddSpreadsheetPart(const std::string& partName, const std::string& type) {
    AddOverride(partName, SpreadsheetType + type);
}

void ContentTypes::AddOfficeDocumentPart(const std::string& partName, const std::string& type) {
    AddOverride(partName, OfficeDocumentType + type);
}

void ContentTypes::AddPackagePart(const std::string& partName, const std::string& type) {
    AddOverride(partName, "application/vnd.openxmlformats-package." + type);
}

void ContentTypes::AddOverride(const std::string& partName, const std::string& contentType) {
    // The leading "/" is added here, so callers pass names such as "xl/workbook.xml"; neither the
    // name nor the type is escaped.
    xml_ += "<Override PartName=\"/" + partName + "\" ContentType=\"" + contentType + "\"/>";
}

// Closes the root element on a copy, so Xml can be called again and more overrides can still be
// added afterwards.
std::string ContentTypes::Xml() const { return xml_ + "</Types>"; }

}  // namespace Xlsx
