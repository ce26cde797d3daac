#pragma once
// A clustered bar chart (horizontal bars) of one data series drawn from worksheet cells, written
// as a DrawingML chart part. The series refers to its cells, so applications redraw it from the
// sheet; the cells' contents also go into the part as the chart's cached copy, shown by
// applications that do not recalculate. Every colour is stated in the part: an application that
// takes the ones left out from a theme (Excel) or draws nothing without one (LibreOffice) shows
// the same chart.
#include <cstdint>
#include <string>
#include <vector>

namespace Xlsx {

class ZipWriter;

// The cells a series is drawn from: a name cell, and rows FirstRow..LastRow of a column of
// category labels and of a column of values, with the texts and numbers those cells hold.
struct ChartSeries {
    std::string Sheet;
    uint32_t NameRow = 0;
    uint32_t NameColumn = 0;
    std::string Name;
    uint32_t FirstRow = 0;
    uint32_t LastRow = 0;
    uint32_t CategoryColumn = 0;
    uint32_t ValueColumn = 0;
    std::vector<std::string> Categories;
    std::vector<double> Values;
};

// The chart's colours, as 0xRRGGBB.
struct BarChartColors {
    uint32_t Bar = 0;
    // The bars of negative values.
    uint32_t NegativeBar = 0;
    uint32_t Gridline = 0;
    uint32_t Axis = 0;
    uint32_t Background = 0;
};

class BarChart {
public:
    // Raises ArgumentException when the rows are empty or reversed, or when the cached texts and
    // numbers do not match the number of rows.
    BarChart(std::string title, ChartSeries series, BarChartColors colors);

    const std::string& Title() const { return title_; }
    const ChartSeries& Series() const { return series_; }

    // Writes the chart part.
    void WritePart(ZipWriter& zip, const std::string& partName) const;

private:
    std::string title_;
    ChartSeries series_;
    BarChartColors colors_;
};

}  // namespace Xlsx
