/*
 * Builds one attribute, ` name="value"`, with the name appended as given and only the value
 * escaped through XmlEscape.
 */
#include "platform/xlsx/write/XmlWriter.h"

#include "platform/xlsx/write/XmlEscape.h"

namespace Xlsx::XmlWriter {

void AppendAttribute(std::string& xml, std::string_view name, std::string_view value) {
    xml += ' ';
    xml += name;
    xml += "=\"";
    XmlEscape::AppendAttribute(xml, value);
    xml += '"';
}

}  // namespace Xlsx::XmlWriter
