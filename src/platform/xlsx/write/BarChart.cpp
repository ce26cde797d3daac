#include "platform/xlsx/write/BarChart.h"

#include <cmath>

#include "platform/Error.h"
#include "platform/xlsx/write/NumberText.h"
#include "platform/xlsx/write/RangeReference.h"
#include "platform/xlsx/write/RgbText.h"
#include "platform/xlsx/write/XmlEscape.h"
#include "platform/xlsx/write/XmlWriter.h"
#include "platform/xlsx/write/ZipWriter.h"

namespace Xlsx {
namespace {

// The two axes refer to each other by these identifiers (any numbers unique within the chart).
const std::string CategoryAxisId = "111111111";
const std::string ValueAxisId = "222222222";

void AppendPoint(std::string& xml, size_t index, const std::string& escapedValue) {
    xml += "<c:pt idx=\"" + std::to_string(index) + "\"><c:v>" + escapedValue + "</c:v></c:pt>";
}

// The fill of a shape (<c:spPr> content), a solid colour.
std::string SolidFill(uint32_t rgb) { return "<a:solidFill><a:srgbClr val=\"" + RgbText(rgb) + "\"/></a:solidFill>"; }

// A thin (0.75 pt) solid line.
std::string Line(uint32_t rgb) { return "<a:ln w=\"9525\">" + SolidFill(rgb) + "</a:ln>"; }

std::string Escaped(const std::string& text) {
    std::string escaped;
    XmlEscape::AppendText(escaped, text);
    return escaped;
}

}  // namespace

BarChart::BarChart(std::string title, ChartSeries series, BarChartColors colors)
    : title_(std::move(title)), series_(std::move(series)), colors_(colors) {
    const ChartSeries& s = series_;
    if (s.FirstRow < 1 || s.LastRow < s.FirstRow || s.NameRow < 1 || s.NameColumn < 1 || s.CategoryColumn < 1 ||
        s.ValueColumn < 1) {
        throw ArgumentException("The chart '" + title_ + "' needs a name cell and at least one row of data.");
    }
    const size_t rows = s.LastRow - s.FirstRow + 1;
    if (s.Categories.size() != rows || s.Values.size() != rows) {
        throw ArgumentException("The chart '" + title_ + "' covers " + std::to_string(rows) +
                                " rows but was given the contents of " + std::to_string(s.Categories.size()) +
                                " category and " + std::to_string(s.Values.size()) + " value cells.");
    }
    for (double value : s.Values) {
        if (!std::isfinite(value)) throw ArgumentException("The chart '" + title_ + "' cannot show a number that is not finite.");
    }
}

void BarChart::WritePart(ZipWriter& zip, const std::string& partName) const {
    const ChartSeries& s = series_;
    std::string xml =
        std::string(XmlWriter::Declaration) +
        "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<c:roundedCorners val=\"0\"/><c:chart><c:title><c:tx><c:rich><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>";
    xml += Escaped(title_);
    xml += "</a:t></a:r></a:p></c:rich></c:tx><c:overlay val=\"0\"/></c:title><c:autoTitleDeleted val=\"0\"/>"
           "<c:plotArea><c:layout/><c:barChart><c:barDir val=\"bar\"/><c:grouping val=\"clustered\"/>"
           "<c:varyColors val=\"0\"/><c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:tx><c:strRef><c:f>";
    xml += Escaped(RangeReference(s.Sheet, s.NameRow, s.NameColumn, s.NameRow, s.NameColumn));
    xml += "</c:f><c:strCache><c:ptCount val=\"1\"/>";
    AppendPoint(xml, 0, Escaped(s.Name));
    xml += "</c:strCache></c:strRef></c:tx><c:spPr>" + SolidFill(colors_.Bar) +
           "</c:spPr><c:invertIfNegative val=\"0\"/>";
    // Each negative value's bar in its own colour, which LibreOffice and Excel both draw.
    for (size_t i = 0; i < s.Values.size(); ++i) {
        if (s.Values[i] >= 0) continue;
        xml += "<c:dPt><c:idx val=\"" + std::to_string(i) + "\"/><c:invertIfNegative val=\"0\"/><c:bubble3D val=\"0\"/>"
               "<c:spPr>" + SolidFill(colors_.NegativeBar) + "</c:spPr></c:dPt>";
    }
    xml += "<c:cat><c:strRef><c:f>";
    xml += Escaped(RangeReference(s.Sheet, s.FirstRow, s.CategoryColumn, s.LastRow, s.CategoryColumn));
    xml += "</c:f><c:strCache><c:ptCount val=\"" + std::to_string(s.Categories.size()) + "\"/>";
    for (size_t i = 0; i < s.Categories.size(); ++i) {
        if (!s.Categories[i].empty()) AppendPoint(xml, i, Escaped(s.Categories[i]));  // an empty cell has no point
    }
    xml += "</c:strCache></c:strRef></c:cat><c:val><c:numRef><c:f>";
    xml += Escaped(RangeReference(s.Sheet, s.FirstRow, s.ValueColumn, s.LastRow, s.ValueColumn));
    xml += "</c:f><c:numCache><c:formatCode>General</c:formatCode><c:ptCount val=\"" +
           std::to_string(s.Values.size()) + "\"/>";
    for (size_t i = 0; i < s.Values.size(); ++i) AppendPoint(xml, i, NumberText(s.Values[i]));
    xml += "</c:numCache></c:numRef></c:val></c:ser><c:gapWidth val=\"150\"/>"
           "<c:axId val=\"" + CategoryAxisId + "\"/><c:axId val=\"" + ValueAxisId + "\"/></c:barChart>"
           // Category labels at the low end of the value axis, so that negative bars do not cover them.
           "<c:catAx><c:axId val=\"" + CategoryAxisId + "\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
           "<c:delete val=\"0\"/><c:axPos val=\"l\"/><c:numFmt formatCode=\"General\" sourceLinked=\"1\"/>"
           "<c:majorTickMark val=\"out\"/><c:minorTickMark val=\"none\"/><c:tickLblPos val=\"low\"/>"
           "<c:spPr>" + Line(colors_.Axis) + "</c:spPr><c:crossAx val=\"" + ValueAxisId + "\"/>"
           "<c:crosses val=\"autoZero\"/><c:auto val=\"1\"/>"
           "<c:lblAlgn val=\"ctr\"/><c:lblOffset val=\"100\"/><c:noMultiLvlLbl val=\"0\"/></c:catAx>"
           "<c:valAx><c:axId val=\"" + ValueAxisId + "\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
           "<c:delete val=\"0\"/><c:axPos val=\"b\"/><c:majorGridlines><c:spPr>" + Line(colors_.Gridline) +
           "</c:spPr></c:majorGridlines>"
           "<c:numFmt formatCode=\"General\" sourceLinked=\"1\"/><c:majorTickMark val=\"out\"/>"
           "<c:minorTickMark val=\"none\"/><c:tickLblPos val=\"nextTo\"/><c:spPr>" + Line(colors_.Axis) +
           "</c:spPr><c:crossAx val=\"" + CategoryAxisId + "\"/>"
           "<c:crosses val=\"autoZero\"/><c:crossBetween val=\"between\"/></c:valAx></c:plotArea>"
           "<c:plotVisOnly val=\"1\"/><c:dispBlanksAs val=\"gap\"/></c:chart>"
           "<c:spPr>" + SolidFill(colors_.Background) + Line(colors_.Gridline) + "</c:spPr></c:chartSpace>";
    zip.WriteEntry(partName, xml);
}

}  // namespace Xlsx
