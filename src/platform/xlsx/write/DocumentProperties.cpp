/*
 * Produces the two document-property parts as strings. The core part names the application as
 * creator and, when a time is given, stamps that time as both created and modified. The extended
 * part names the application only.
 */
#include "platform/xlsx/write/DocumentProperties.h"

#include "platform/xlsx/write/XmlWriter.h"

namespace Xlsx {
namespace {

// A W3C date and time in UTC to the second ("2026-05-02T14:03:09Z"), as the Dublin Core terms type it.
std::string W3cDateTimeElement(const char* element, const DateTime& utc) {
    std::string time = utc.ToIsoDateTime();
    // Replaces the first space, taken as the separator between date and time, with 'T'. The 'Z'
    // appended below marks the time as UTC, so the caller must pass a UTC time.
    time[time.find(' ')] = 'T';
    return std::string("<dcterms:") + element + " xsi:type=\"dcterms:W3CDTF\">" + time + "Z</dcterms:" + element + ">";
}

}  // namespace

std::string CorePropertiesXml(const std::optional<DateTime>& createdUtc) {
    std::string xml(XmlWriter::Declaration);
    // xsi is declared for the xsi:type attribute that the date elements carry.
    xml += "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:creator>";
    xml += ApplicationName;
    xml += "</dc:creator>";
    // Created and modified carry the same time. Without a time, the part holds only the creator.
    if (createdUtc) xml += W3cDateTimeElement("created", *createdUtc) + W3cDateTimeElement("modified", *createdUtc);
    xml += "</cp:coreProperties>";
    return xml;
}

std::string ExtendedPropertiesXml() {
    std::string xml(XmlWriter::Declaration);
    xml += "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
           "<Application>";
    xml += ApplicationName;
    xml += "</Application></Properties>";
    return xml;
}

}  // namespace Xlsx
