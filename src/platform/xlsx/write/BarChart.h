#pragma once
// A clustered bar chart (horizontal bars, or vertical columns) of one or more data series drawn
// from worksheet cells, written as a DrawingML chart part. The series refer to their cells, so
// applications redraw the chart from the sheet; the cells' contents also go into the part as the
// chart's cached copy, shown by applications that do not recalculate. Every colour is stated in
// the part: an application that takes the ones left out from a theme (Excel) or draws nothing
// without one (LibreOffice) shows the same chart.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Xlsx {

class ZipWriter;

// The colours of a series' bars, as 0xRRGGBB.
struct BarColors {
    uint32_t Bar = 0;
    // The bars of negative values, when they differ.
    std::optional<uint32_t> NegativeBar{};
};

// One series: its name in the chart's name row, its column of values with the numbers those cells
// hold (one per row of the chart), and its colours.
struct ChartSeries {
    uint32_t NameColumn = 0;
    std::string Name{};
    uint32_t ValueColumn = 0;
    std::vector<double> Values{};
    BarColors Colors{};
};

// The cells a chart is drawn from: `Rows` rows from FirstRow; category labels from the columns
// FirstCategoryColumn on (several columns give labels of several levels, outermost first), with
// the texts those cells hold per column; the series' names in NameRow.
struct ChartData {
    std::string Sheet{};
    uint32_t NameRow = 0;
    uint32_t FirstRow = 0;
    // 0: no data yet; the chart shows its title and axes.
    uint32_t Rows = 0;
    uint32_t FirstCategoryColumn = 0;
    std::vector<std::vector<std::string>> Categories{};
    std::vector<ChartSeries> Series{};
};

// The colours around the bars, as 0xRRGGBB.
struct ChartFrameColors {
    uint32_t Gridline = 0;
    uint32_t Axis = 0;
    uint32_t Background = 0;
};

enum class BarDirection {
    Horizontal,        // bars from the left, the first category at the bottom
    HorizontalRanked,  // bars from the left, the first category at the top, as a ranking reads
    Vertical,          // columns, the first category at the left
};

class BarChart {
public:
    // Raises ArgumentException when a cell position is missing, when there is no category column
    // or no series, or when the cached texts and numbers do not match the number of rows.
    BarChart(std::string title, BarDirection direction, ChartData data, ChartFrameColors colors);

    const std::string& Title() const { return title_; }
    const ChartData& Data() const { return data_; }

    // Writes the chart part.
    void WritePart(ZipWriter& zip, const std::string& partName) const;

private:
    void AppendSeries(std::string& xml, size_t index) const;
    void AppendCategories(std::string& xml) const;

    std::string title_;
    BarDirection direction_;
    ChartData data_;
    ChartFrameColors colors_;
};

}  // namespace Xlsx
