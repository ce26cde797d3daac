/*
 * Builds the chart part as one XML string and writes it as a single zip entry. The constructor
 * checks the data once, so that WritePart never meets a missing position, a count that differs
 * from Rows or a number that is not finite. WritePart writes the title and the bar chart, calling
 * AppendSeries for each series. Each series in turn calls AppendCategories, so every series
 * carries its own copy of the category reference and cache. Two axes follow, which name each other
 * through the fixed identifiers, and then the legend and the frame colours.
 */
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

// One cached point. `index` is the row offset within the referenced range, so skipped indexes
// leave gaps. The value must already be escaped: callers pass Escaped text or NumberText output.
void AppendPoint(std::string& xml, size_t index, const std::string& escapedValue) {
    xml += "<c:pt idx=\"" + std::to_string(index) + "\"><c:v>" + escapedValue + "</c:v></c:pt>";
}

// The fill of a shape (<c:spPr> content), a solid colour.
std::string SolidFill(uint32_t rgb) { return "<a:solidFill><a:srgbClr val=\"" + RgbText(rgb) + "\"/></a:solidFill>"; }

// A thin (0.75 pt) solid line.
std::string Line(uint32_t rgb) { return "<a:ln w=\"9525\">" + SolidFill(rgb) + "</a:ln>"; }

// Returns `text` escaped for element content. Titles, names, category texts and range references
// all pass through it before entering the XML.
std::string Escaped(const std::string& text) {
    std::string escaped;
    XmlEscape::AppendText(escaped, text);
    return escaped;
}

}  // namespace

BarChart::BarChart(std::string title, BarDirection direction, ChartData data, ChartFrameColors colors)
    : title_(std::move(title)), direction_(direction), data_(std::move(data)), colors_(colors) {
    // Positions are 1-based, and 0 (the default) means the position was never set.
    const ChartData& d = data_;
    bool positioned = d.NameRow >= 1 && d.FirstRow >= 1 && d.FirstCategoryColumn >= 1 && !d.Categories.empty() &&
                      !d.Series.empty();
    // Once any series lacks a name or value column, `positioned` stays false.
    for (const ChartSeries& series : d.Series) positioned = positioned && series.NameColumn >= 1 && series.ValueColumn >= 1;
    if (!positioned) throw ArgumentException("The chart '" + title_ + "' needs category cells and a series with a name cell.");
    // Each category column must hold exactly Rows texts. With Rows 0, every column must be empty.
    for (const std::vector<std::string>& column : d.Categories) {
        if (column.size() != d.Rows) {
            throw ArgumentException("The chart '" + title_ + "' covers " + std::to_string(d.Rows) +
                                    " rows but was given the contents of " + std::to_string(column.size()) +
                                    " category cells.");
        }
    }
    for (const ChartSeries& series : d.Series) {
        if (series.Values.size() != d.Rows) {
            throw ArgumentException("The chart '" + title_ + "' covers " + std::to_string(d.Rows) +
                                    " rows but was given the contents of " + std::to_string(series.Values.size()) +
                                    " value cells.");
        }
        // Non-finite values are refused here, so NumberText only ever receives finite numbers.
        for (double value : series.Values) {
            if (!std::isfinite(value)) throw ArgumentException("The chart '" + title_ + "' cannot show a number that is not finite.");
        }
    }
}

void BarChart::AppendSeries(std::string& xml, size_t index) const {
    const ChartData& d = data_;
    const ChartSeries& s = d.Series[index];
    // For example, FirstRow 2 and Rows 5 give rows 2 to 6. WritePart calls this only when Rows >
    // 0, so the subtraction never falls below FirstRow.
    const uint32_t lastRow = d.FirstRow + d.Rows - 1;
    xml += "<c:ser><c:idx val=\"" + std::to_string(index) + "\"/><c:order val=\"" + std::to_string(index) +
           "\"/><c:tx><c:strRef><c:f>";
    // The series name is one cell, which is why its cache declares a single point.
    xml += Escaped(RangeReference(d.Sheet, d.NameRow, s.NameColumn, d.NameRow, s.NameColumn));
    xml += "</c:f><c:strCache><c:ptCount val=\"1\"/>";
    AppendPoint(xml, 0, Escaped(s.Name));
    // With invertIfNegative set to 0, negative bars keep this fill unless a data point below
    // overrides it.
    xml += "</c:strCache></c:strRef></c:tx><c:spPr>" + SolidFill(s.Colors.Bar) +
           "</c:spPr><c:invertIfNegative val=\"0\"/>";
    // Each negative value's bar in its own colour, which LibreOffice and Excel both draw.
    for (size_t i = 0; s.Colors.NegativeBar && i < s.Values.size(); ++i) {
        // Zero counts as non-negative, so only values below zero get an override.
        if (s.Values[i] >= 0) continue;
        xml += "<c:dPt><c:idx val=\"" + std::to_string(i) + "\"/><c:invertIfNegative val=\"0\"/><c:bubble3D val=\"0\"/>"
               "<c:spPr>" + SolidFill(*s.Colors.NegativeBar) + "</c:spPr></c:dPt>";
    }
    // The categories go between the data points and the values, the element order the chart schema
    // requires within a series.
    AppendCategories(xml);
    xml += "<c:val><c:numRef><c:f>";
    xml += Escaped(RangeReference(d.Sheet, d.FirstRow, s.ValueColumn, lastRow, s.ValueColumn));
    xml += "</c:f><c:numCache><c:formatCode>General</c:formatCode><c:ptCount val=\"" +
           std::to_string(s.Values.size()) + "\"/>";
    // NumberText output is passed unescaped.
    for (size_t i = 0; i < s.Values.size(); ++i) AppendPoint(xml, i, NumberText(s.Values[i]));
    xml += "</c:numCache></c:numRef></c:val></c:ser>";
}

// Writes the category reference and its cached labels. This text is repeated in every series.
void BarChart::AppendCategories(std::string& xml) const {
    const ChartData& d = data_;
    const auto appendTexts = [&](const std::vector<std::string>& texts) {
        for (size_t i = 0; i < texts.size(); ++i) {
            // The count stays Rows, so a skipped empty cell leaves a gap at its index.
            if (!texts[i].empty()) AppendPoint(xml, i, Escaped(texts[i]));  // an empty cell has no point
        }
    };
    // The range spans every category column. For example, FirstRow 2, Rows 3, FirstCategoryColumn
    // 1 and two columns cover rows 2 to 4 of columns 1 and 2.
    const std::string range = Escaped(RangeReference(d.Sheet, d.FirstRow, d.FirstCategoryColumn, d.FirstRow + d.Rows - 1,
                                                     d.FirstCategoryColumn + static_cast<uint32_t>(d.Categories.size()) - 1));
    const std::string count = "<c:ptCount val=\"" + std::to_string(d.Rows) + "\"/>";
    // A single column is a plain string reference; several columns need the multi-level form.
    if (d.Categories.size() == 1) {
        xml += "<c:cat><c:strRef><c:f>" + range + "</c:f><c:strCache>" + count;
        appendTexts(d.Categories.front());
        xml += "</c:strCache></c:strRef></c:cat>";
        return;
    }
    // Levels from the one next to the axis (the last column) outwards.
    xml += "<c:cat><c:multiLvlStrRef><c:f>" + range + "</c:f><c:multiLvlStrCache>" + count;
    // Categories is stored outermost first, so it is walked in reverse.
    for (auto level = d.Categories.rbegin(); level != d.Categories.rend(); ++level) {
        xml += "<c:lvl>";
        appendTexts(*level);
        xml += "</c:lvl>";
    }
    xml += "</c:multiLvlStrCache></c:multiLvlStrRef></c:cat>";
}

void BarChart::WritePart(ZipWriter& zip, const std::string& partName) const {
    // Both horizontal directions draw bars; only Vertical draws columns.
    const bool horizontal = direction_ != BarDirection::Vertical;
    // Categories from the top down, with the value axis kept at the bottom, beside the last one.
    const bool topDown = direction_ == BarDirection::HorizontalRanked;
    std::string xml =
        std::string(XmlWriter::Declaration) +
        "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<c:roundedCorners val=\"0\"/><c:chart><c:title><c:tx><c:rich><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>";
    xml += Escaped(title_);
    xml += "</a:t></a:r></a:p></c:rich></c:tx><c:overlay val=\"0\"/></c:title><c:autoTitleDeleted val=\"0\"/>"
           "<c:plotArea><c:layout/><c:barChart><c:barDir val=\"" + std::string(horizontal ? "bar" : "col") +
           "\"/><c:grouping val=\"clustered\"/><c:varyColors val=\"0\"/>";
    // Without rows there is nothing to refer to: the chart keeps its title and axes only.
    for (size_t i = 0; data_.Rows > 0 && i < data_.Series.size(); ++i) AppendSeries(xml, i);
    // For HorizontalRanked, the category axis runs maxMin, which puts the first category at the
    // top. The value axis then crosses at max, which keeps it at the bottom.
    xml += "<c:gapWidth val=\"150\"/>"
           "<c:axId val=\"" + CategoryAxisId + "\"/><c:axId val=\"" + ValueAxisId + "\"/></c:barChart>"
           // Category labels at the low end of the value axis, so that negative bars do not cover them.
           "<c:catAx><c:axId val=\"" + CategoryAxisId + "\"/><c:scaling><c:orientation val=\"" +
           (topDown ? "maxMin" : "minMax") + "\"/></c:scaling>"
           "<c:delete val=\"0\"/><c:axPos val=\"" + (horizontal ? "l" : "b") +
           "\"/><c:numFmt formatCode=\"General\" sourceLinked=\"1\"/>"
           "<c:majorTickMark val=\"out\"/><c:minorTickMark val=\"none\"/><c:tickLblPos val=\"low\"/>"
           "<c:spPr>" + Line(colors_.Axis) + "</c:spPr><c:crossAx val=\"" + ValueAxisId + "\"/>"
           "<c:crosses val=\"autoZero\"/><c:auto val=\"1\"/>"
           "<c:lblAlgn val=\"ctr\"/><c:lblOffset val=\"100\"/><c:noMultiLvlLbl val=\"0\"/></c:catAx>"
           "<c:valAx><c:axId val=\"" + ValueAxisId + "\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
           "<c:delete val=\"0\"/><c:axPos val=\"" + (horizontal ? "b" : "l") +
           "\"/><c:majorGridlines><c:spPr>" + Line(colors_.Gridline) +
           "</c:spPr></c:majorGridlines>"
           "<c:numFmt formatCode=\"General\" sourceLinked=\"1\"/><c:majorTickMark val=\"out\"/>"
           "<c:minorTickMark val=\"none\"/><c:tickLblPos val=\"nextTo\"/><c:spPr>" + Line(colors_.Axis) +
           "</c:spPr><c:crossAx val=\"" + CategoryAxisId + "\"/>"
           "<c:crosses val=\"" + (topDown ? "max" : "autoZero") + "\"/><c:crossBetween val=\"between\"/></c:valAx></c:plotArea>";
    // Several series need a legend to tell their colours apart; one is named by the title.
    if (data_.Series.size() > 1) xml += "<c:legend><c:legendPos val=\"b\"/><c:overlay val=\"0\"/></c:legend>";
    // Blank cells show as gaps. The chart space gets a background fill and a border in the
    // gridline colour.
    xml += "<c:plotVisOnly val=\"1\"/><c:dispBlanksAs val=\"gap\"/></c:chart>"
           "<c:spPr>" + SolidFill(colors_.Background) + Line(colors_.Gridline) + "</c:spPr></c:chartSpace>";
    zip.WriteEntry(partName, xml);
}

}  // namespace Xlsx
