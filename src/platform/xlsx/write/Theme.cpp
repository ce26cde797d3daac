/*
 * Writes a fixed theme part: a colour scheme, a Calibri font scheme, and a format scheme whose
 * fill, line, effect and background lists each hold three minimal entries. Nothing in it depends
 * on the workbook, so every call writes the same bytes under `partName`.
 */
#include "platform/xlsx/write/Theme.h"

#include "platform/xlsx/write/XmlWriter.h"
#include "platform/xlsx/write/ZipWriter.h"

namespace Xlsx {
namespace {

// The fill, line and background lists need at least three entries each (subtle, moderate,
// intense); plain ones in the placeholder colour, no effects.
const char* const SchemeFill = "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>";

// Three copies, one each for the subtle, moderate and intense slots.
std::string Repeated(const std::string& text) { return text + text + text; }

// A line `width` EMU wide, drawn in the placeholder colour.
std::string SchemeLine(const char* width) {
    return std::string("<a:ln w=\"") + width + "\">" + SchemeFill + "</a:ln>";
}

}  // namespace

void WriteTheme(ZipWriter& zip, const std::string& partName) {
    std::string xml =
        std::string(XmlWriter::Declaration) +
        "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Office Theme\">"
        "<a:themeElements><a:clrScheme name=\"Office\">"
        "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
        "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1>"
        "<a:dk2><a:srgbClr val=\"44546A\"/></a:dk2><a:lt2><a:srgbClr val=\"E7E6E6\"/></a:lt2>"
        "<a:accent1><a:srgbClr val=\"4472C4\"/></a:accent1><a:accent2><a:srgbClr val=\"ED7D31\"/></a:accent2>"
        "<a:accent3><a:srgbClr val=\"A5A5A5\"/></a:accent3><a:accent4><a:srgbClr val=\"FFC000\"/></a:accent4>"
        "<a:accent5><a:srgbClr val=\"5B9BD5\"/></a:accent5><a:accent6><a:srgbClr val=\"70AD47\"/></a:accent6>"
        "<a:hlink><a:srgbClr val=\"0563C1\"/></a:hlink><a:folHlink><a:srgbClr val=\"954F72\"/></a:folHlink>"
        "</a:clrScheme><a:fontScheme name=\"Office\">"
        "<a:majorFont><a:latin typeface=\"Calibri Light\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:majorFont>"
        "<a:minorFont><a:latin typeface=\"Calibri\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:minorFont>"
        "</a:fontScheme><a:fmtScheme name=\"Office\">";
    xml += "<a:fillStyleLst>" + Repeated(SchemeFill) + "</a:fillStyleLst>";
    // Widths are in EMU, at 12700 per point: 6350, 12700 and 19050 give lines of 0.5, 1 and 1.5
    // points.
    xml += "<a:lnStyleLst>" + SchemeLine("6350") + SchemeLine("12700") + SchemeLine("19050") + "</a:lnStyleLst>";
    // Each effect style holds an empty effect list, so shapes that use the theme get no effects.
    xml += "<a:effectStyleLst>" + Repeated("<a:effectStyle><a:effectLst/></a:effectStyle>") + "</a:effectStyleLst>";
    xml += "<a:bgFillStyleLst>" + Repeated(SchemeFill) + "</a:bgFillStyleLst>";
    // The object defaults and the extra colour scheme list are written empty.
    xml += "</a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>";
    zip.WriteEntry(partName, xml);
}

}  // namespace Xlsx
