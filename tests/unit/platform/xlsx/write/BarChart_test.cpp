/*
 * Checks that BarChart refuses chart data whose parts disagree, and that a chart added to a
 * worksheet is written as a drawing part and a chart part. Those parts are joined to the sheet and
 * to each other by content types and relationships, even when a pivot table already holds the
 * sheet's first relationship. ProfitSeries gives every test the same three-row series, including
 * an empty category, a text with XML special characters and a negative value. The chart XML is
 * then read back from the saved package, to check its cell references, cached points and colours.
 */
#include "platform/xlsx/write/BarChart.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Error.h"
#include "platform/xlsx/TemporaryFolder.h"
#include "platform/xlsx/write/WorkbookWriter.h"
#include "platform/xlsx/write/WrittenPackage.h"

namespace {

using Xlsx::BarChart;
using Xlsx::BarDirection;
using Xlsx::ChartData;

// The bar colour is used for the series fill, and the negative colour only for points whose value
// is below zero.
const Xlsx::BarColors ProfitColors{.Bar = 0x4472C4, .NegativeBar = 0xC00000};
const Xlsx::ChartFrameColors Colors{.Gridline = 0xD9D9D9, .Axis = 0x7F7F7F, .Background = 0xFFFFFF};

// Names sit in row 1 and data in rows 2 to 4 (FirstRow 2, Rows 3), so categories in column 1
// become $A$2:$A$4, values in column 5 become $E$2:$E$4 and the series name becomes $E$1. The
// empty middle category, the escaped third category and the negative third value are each checked
// below.
ChartData ProfitSeries() {
    return {.Sheet = "Summary", .NameRow = 1, .FirstRow = 2, .Rows = 3, .FirstCategoryColumn = 1,
            .Categories = {{"Delivered", "", "R&D <x>"}},
            .Series = {{.NameColumn = 5, .Name = "Profit", .ValueColumn = 5, .Values = {362.6, 0.1, -55.5},
                        .Colors = ProfitColors}}};
}

// Each copy breaks one rule: two categories for three rows, two values for three rows, a NaN
// value, no series, no category column, and a name row of 0 when rows count from 1.
TEST(BarChart, RefusesSeriesWhoseCachedCellsDoNotMatchItsRows) {
    ChartData shortCategories = ProfitSeries();
    shortCategories.Categories[0].pop_back();
    ChartData shortValues = ProfitSeries();
    shortValues.Series[0].Values.pop_back();
    ChartData notFinite = ProfitSeries();
    notFinite.Series[0].Values[0] = NAN;
    ChartData noSeries = ProfitSeries();
    noSeries.Series.clear();
    ChartData noCategories = ProfitSeries();
    noCategories.Categories.clear();
    ChartData noNameRow = ProfitSeries();
    noNameRow.NameRow = 0;
    // The constructor must throw for every variant, so the check never gets as far as a worksheet.
    for (const ChartData& data : {shortCategories, shortValues, notFinite, noSeries, noCategories, noNameRow}) {
        EXPECT_THROW(BarChart("Profit by status", BarDirection::Horizontal, data, Colors), ArgumentException);
    }
}

TEST(BarChart, ChartDrawingAndSheetAreLinkedBesidePivotTables) {
    TemporaryFolder folder;
    Xlsx::WorkbookWriter book(folder / "out.xlsx");
    Xlsx::WorksheetWriter& summary = book.AddWorksheet("Summary");
    summary.SetText(1, 1, "Status");
    Xlsx::WorksheetWriter& data = book.AddWorksheet("Data");
    // The pivot cache is taken from the Data sheet before that sheet's cells are set, so the cache
    // sees the cells as they are written.
    Xlsx::PivotCache& cache = book.AddPivotCache(data);
    data.SetText(1, 1, "Status");
    data.SetText(2, 1, "Delivered");
    // The pivot table takes the sheet's first relationship, the drawing the next.
    summary.AddPivotTable("PivotTable1", 10, 1, cache).AddRowField("Status", {});
    // The anchor counts rows and columns from 1. The drawing part stores them from 0, so column 7
    // becomes 6 and row 20 becomes 19, as checked below.
    summary.AddBarChart(BarChart("Profit by status", BarDirection::Horizontal, ProfitSeries(), Colors), {.FromRow = 1, .FromColumn = 7, .ToRow = 20, .ToColumn = 15});
    // An anchor whose FromRow equals its ToRow covers no rows and must be refused.
    EXPECT_THROW(summary.AddBarChart(BarChart("Empty", BarDirection::Horizontal, ProfitSeries(), Colors), {.FromRow = 2, .FromColumn = 2, .ToRow = 2, .ToColumn = 3}),
                 ArgumentException);
    book.Save();

    // The package is read back from the saved file, so every check looks at the parts exactly as
    // they were written.
    const WrittenPackage package(folder / "out.xlsx");
    const std::string types = package.Part("[Content_Types].xml");
    EXPECT_NE(types.find("<Override PartName=\"/xl/drawings/drawing1.xml\" "
                         "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>"),
              std::string::npos);
    EXPECT_NE(types.find("<Override PartName=\"/xl/charts/chart1.xml\" "
                         "ContentType=\"application/vnd.openxmlformats-officedocument.drawingml.chart+xml\"/>"),
              std::string::npos);
    const std::string sheetRels = package.Part("xl/worksheets/_rels/sheet1.xml.rels");
    EXPECT_NE(sheetRels.find("Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/pivotTable\""),
              std::string::npos);
    EXPECT_NE(sheetRels.find("Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing\" "
                             "Target=\"../drawings/drawing1.xml\""),
              std::string::npos);
    const std::string sheet = package.Part("xl/worksheets/sheet1.xml");
    // The drawing comes after the page margins, as the schema orders them.
    EXPECT_NE(sheet.find("<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
                         "footer=\"0.3\"/><drawing r:id=\"rId2\"/></worksheet>"),
              std::string::npos);
    // The drawing's relationships start their own numbering, so its chart link is rId1 even though
    // the sheet's drawing link is rId2.
    EXPECT_NE(package.Part("xl/drawings/_rels/drawing1.xml.rels")
                  .find("Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart\" "
                        "Target=\"../charts/chart1.xml\""),
              std::string::npos);
    const std::string drawing = package.Part("xl/drawings/drawing1.xml");
    EXPECT_NE(drawing.find("<xdr:from><xdr:col>6</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>0</xdr:row>"), std::string::npos);
    EXPECT_NE(drawing.find("<xdr:to><xdr:col>14</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>19</xdr:row>"), std::string::npos);
    EXPECT_NE(drawing.find("r:id=\"rId1\""), std::string::npos);

    const std::string chart = package.Part("xl/charts/chart1.xml");
    // A horizontal direction is written as barDir "bar", with the bars clustered.
    EXPECT_NE(chart.find("<c:barDir val=\"bar\"/><c:grouping val=\"clustered\"/>"), std::string::npos);
    EXPECT_NE(chart.find("<a:t>Profit by status</a:t>"), std::string::npos);
    // The series name refers to its cell absolutely: NameRow 1 and NameColumn 5 give $E$1.
    EXPECT_NE(chart.find("<c:f>Summary!$E$1</c:f>"), std::string::npos);
    // Categories: an empty cell has no cached point; texts are escaped.
    EXPECT_NE(chart.find("<c:f>Summary!$A$2:$A$4</c:f><c:strCache><c:ptCount val=\"3\"/>"
                         "<c:pt idx=\"0\"><c:v>Delivered</c:v></c:pt><c:pt idx=\"2\"><c:v>R&amp;D &lt;x&gt;</c:v></c:pt>"),
              std::string::npos);
    // Every value is cached, the small 0.1 and the negative -55.5 included, as the same text the
    // test wrote.
    EXPECT_NE(chart.find("<c:f>Summary!$E$2:$E$4</c:f><c:numCache><c:formatCode>General</c:formatCode>"
                         "<c:ptCount val=\"3\"/><c:pt idx=\"0\"><c:v>362.6</c:v></c:pt><c:pt idx=\"1\"><c:v>0.1</c:v>"
                         "</c:pt><c:pt idx=\"2\"><c:v>-55.5</c:v></c:pt>"),
              std::string::npos);
}

// Every colour is in the part: the series' fill, a point of its own for each negative value (the
// third), the gridlines, the axes and the background.
TEST(BarChart, StatesItsColoursWithNegativeValuesApart) {
    TemporaryFolder folder;
    Xlsx::WorkbookWriter book(folder / "out.xlsx");
    book.AddWorksheet("Summary").AddBarChart(BarChart("Profit by status", BarDirection::Horizontal, ProfitSeries(), Colors),
                                             {.FromRow = 1, .FromColumn = 7, .ToRow = 20, .ToColumn = 15});
    book.Save();
    const std::string chart = WrittenPackage(folder / "out.xlsx").Part("xl/charts/chart1.xml");

    const std::string fill = "<a:solidFill><a:srgbClr val=\"";
    // The series fill uses the bar colour, and only data point 2, which holds -55.5, is given the
    // negative colour. That point is written between the series' fill and its categories.
    EXPECT_NE(chart.find("</c:tx><c:spPr>" + fill + "4472C4\"/></a:solidFill></c:spPr><c:invertIfNegative val=\"0\"/>"
                         "<c:dPt><c:idx val=\"2\"/><c:invertIfNegative val=\"0\"/><c:bubble3D val=\"0\"/><c:spPr>" +
                         fill + "C00000\"/></a:solidFill></c:spPr></c:dPt><c:cat>"),
              std::string::npos);
    // If the first and last dPt are at the same place, only one point is set apart; the positive
    // 0.1 gets none.
    EXPECT_EQ(chart.find("<c:dPt>"), chart.rfind("<c:dPt>")) << "one point apart, the negative one";
    const std::string line = "<c:spPr><a:ln w=\"9525\">" + fill;
    EXPECT_NE(chart.find("<c:majorGridlines>" + line + "D9D9D9\"/></a:solidFill></a:ln></c:spPr></c:majorGridlines>"),
              std::string::npos);
    // Two axes are written, one with its tick labels low and one next to the axis, and both use
    // the axis colour.
    EXPECT_NE(chart.find("<c:tickLblPos val=\"low\"/>" + line + "7F7F7F\"/>"), std::string::npos);
    EXPECT_NE(chart.find("<c:tickLblPos val=\"nextTo\"/>" + line + "7F7F7F\"/>"), std::string::npos);
    // The background fill comes just after the chart element closes, as a fill of the whole chart
    // space.
    EXPECT_NE(chart.find("</c:chart><c:spPr>" + fill + "FFFFFF\"/>"), std::string::npos);
}

}  // namespace
