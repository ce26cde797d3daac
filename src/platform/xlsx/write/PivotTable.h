#pragma once
// A pivot table placed on a worksheet over a pivot cache. Fields are named by the header texts of
// the cache's source sheet; the spreadsheet application builds the table's cells when the file is
// opened (the cache is marked for refresh on load), so only the layout is described here.
#include <cstdint>
#include <string>
#include <vector>

namespace Xlsx {

class PivotCache;
class Styles;
class ZipWriter;

// The subtotal shown for each item of an axis field.
enum class PivotSubtotal { Automatic, Count };
// How a data field summarises its source values.
enum class PivotFunction { Sum, Count };

// Settings of a row field.
struct PivotRowFieldOptions {
    PivotSubtotal Subtotal = PivotSubtotal::Automatic;
    // Items written with their details hidden.
    bool Collapsed = false;
    // Items sorted ascending by the application.
    bool SortAscending = false;
};

class PivotTable {
public:
    // Made by WorksheetWriter::AddPivotTable.
    PivotTable(std::string name, uint32_t anchorRow, uint32_t anchorColumn, PivotCache& cache);

    // Adds a report filter (page) field with no item selected, after those already added.
    void AddReportFilter(const std::string& sourceField);
    // Adds a row field inside those already added (the first one is the outermost).
    void AddRowField(const std::string& sourceField, const PivotRowFieldOptions& options);
    // Adds a data field after those already added. The display name defaults to the source field's
    // name; a display name equal to a field name gets one trailing space, because spreadsheet
    // applications refuse data field names that clash with source field names. `numberFormat` is
    // a format code such as "#,##0.00"; empty means General.
    void AddDataField(const std::string& sourceField, PivotFunction function,
                      const std::string& numberFormat = {}, const std::string& displayName = {});
    // The table style by name (built-in names such as "PivotStyleLight16").
    void SetStyle(const std::string& styleName);
    // Grand totals of rows and of columns (both on by default).
    void SetGrandTotals(bool rows, bool columns);
    // Automatic formatting of the table on refresh (on by default).
    void SetAutoFormatting(bool on);

    struct RowField {
        std::string SourceField;
        PivotRowFieldOptions Options;
    };
    struct DataField {
        std::string SourceField;
        PivotFunction Function;
        std::string NumberFormat;
        std::string DisplayName;
    };

    const std::string& Name() const { return name_; }
    uint32_t AnchorRow() const { return anchorRow_; }
    uint32_t AnchorColumn() const { return anchorColumn_; }
    PivotCache& Cache() const { return cache_; }
    const std::vector<std::string>& ReportFilters() const { return reportFilters_; }
    const std::vector<RowField>& RowFields() const { return rowFields_; }
    const std::vector<DataField>& DataFields() const { return dataFields_; }
    const std::string& Style() const { return style_; }
    bool RowGrandTotals() const { return rowGrandTotals_; }
    bool ColumnGrandTotals() const { return columnGrandTotals_; }
    bool AutoFormatting() const { return autoFormatting_; }

    // Raises ArgumentException when a field is missing from the source, placed on two axes, or
    // holds numbers while on an axis (axis items are listed as texts).
    void Validate() const;
    // Flags the cache fields this table places on an axis.
    void MarkAxisFields(std::vector<bool>& axisFields) const;
    // Writes the table definition part; custom number formats are added to `styles`.
    void WritePart(ZipWriter& zip, const std::string& partName, Styles& styles) const;

private:
    std::string name_;
    uint32_t anchorRow_;
    uint32_t anchorColumn_;
    PivotCache& cache_;
    std::vector<std::string> reportFilters_;
    std::vector<RowField> rowFields_;
    std::vector<DataField> dataFields_;
    std::string style_ = "PivotStyleLight16";
    bool rowGrandTotals_ = true;
    bool columnGrandTotals_ = true;
    bool autoFormatting_ = true;
};

}  // namespace Xlsx
