/*
 * Builds a worksheet's drawing part and writes it as one zip entry. Each chart placement becomes a
 * two-cell anchor holding a graphic frame, and the frame points at its chart through a
 * relationship id. The whole XML is put together in memory before WriteEntry.
 */
#include "platform/xlsx/write/SheetDrawing.h"

#include "platform/xlsx/write/XmlWriter.h"
#include "platform/xlsx/write/ZipWriter.h"

namespace Xlsx {
namespace {

// A cell corner as DrawingML writes it: 0-based column and row, no offset.
std::string Corner(const char* element, uint32_t row, uint32_t column) {
    // Placements count from 1 and DrawingML counts from 0, so row 3, column 2 becomes
    // <xdr:row>2</xdr:row> and <xdr:col>1</xdr:col>.
    return std::string("<xdr:") + element + "><xdr:col>" + std::to_string(column - 1) +
           "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + std::to_string(row - 1) +
           "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:" + element + ">";
}

}  // namespace

void WriteSheetDrawing(ZipWriter& zip, const std::string& partName, const std::vector<ChartPlacement>& placements) {
    std::string xml =
        std::string(XmlWriter::Declaration) +
        "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">";
    // Frame ids start at 2 and rise by one per chart, which keeps them distinct within the part.
    for (size_t i = 0; i < placements.size(); ++i) {
        const ChartPlacement& place = placements[i];
        // The i-th placement (from 0) is named "Chart i+1" and uses relationship "rId(i+1)".
        // Placements must therefore come in the same order as the drawing's chart relationships.
        const std::string number = std::to_string(i + 1);
        // Moves with its cells but keeps its size when columns or rows are resized.
        xml += "<xdr:twoCellAnchor editAs=\"oneCell\">" + Corner("from", place.FromRow, place.FromColumn) +
               Corner("to", place.ToRow, place.ToColumn) +
               "<xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"" + std::to_string(i + 2) +
               "\" name=\"Chart " + number + "\"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr>"
               "<xdr:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/></xdr:xfrm><a:graphic>"
               "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">"
               "<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" r:id=\"rId" +
               number + "\"/></a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/></xdr:twoCellAnchor>";
    }
    xml += "</xdr:wsDr>";
    zip.WriteEntry(partName, xml);
}

}  // namespace Xlsx
