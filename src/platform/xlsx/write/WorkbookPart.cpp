/*
 * Collects the sheet, defined-name and pivot-cache elements as text fragments, in the order they
 * are added. Xml wraps them in the workbook element and leaves out an empty defined-names or
 * pivot-caches block.
 */
#include "platform/xlsx/write/WorkbookPart.h"

#include "platform/xlsx/OoxmlNames.h"
#include "platform/xlsx/write/XmlEscape.h"
#include "platform/xlsx/write/XmlWriter.h"

namespace Xlsx {

void WorkbookPart::AddSheet(const std::string& name, size_t sheetId, const std::string& relationshipId) {
    sheets_ += "<sheet";
    XmlWriter::AppendAttribute(sheets_, "name", name);
    sheets_ += " sheetId=\"" + std::to_string(sheetId) + "\" r:id=\"" + relationshipId + "\"/>";
}

// Applications name the range of a sheet's AutoFilter with this hidden, sheet-local name.
void WorkbookPart::AddFilterRange(size_t sheetIndex, const std::string& range) {
    // localSheetId is the sheet's 0-based tab position, so the first sheet's filter gets
    // localSheetId="0".
    filterNames_ += "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + std::to_string(sheetIndex) +
                    "\" hidden=\"1\">";
    // The range is element text, so it goes through text escaping.
    XmlEscape::AppendText(filterNames_, range);
    filterNames_ += "</definedName>";
}

void WorkbookPart::AddPivotCache(uint32_t cacheId, const std::string& relationshipId) {
    caches_ += "<pivotCache cacheId=\"" + std::to_string(cacheId) + "\" r:id=\"" + relationshipId + "\"/>";
}

std::string WorkbookPart::Xml() const {
    std::string xml(XmlWriter::Declaration);
    xml += "<workbook xmlns=\"";
    xml += Ooxml::SpreadsheetNamespace;
    xml += "\" xmlns:r=\"";
    xml += Ooxml::RelationshipsNamespace;
    // The first tab is shown as active. The sheets element is always written, even when empty.
    xml += "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>" + sheets_ + "</sheets>";
    if (!filterNames_.empty()) xml += "<definedNames>" + filterNames_ + "</definedNames>";
    if (!caches_.empty()) xml += "<pivotCaches>" + caches_ + "</pivotCaches>";
    xml += "</workbook>";
    return xml;
}

}  // namespace Xlsx
