#pragma once
// One worksheet of a workbook being written. Rows are streamed: a row is completed (turned into
// XML and compressed into a scratch file) as soon as a cell of a later row is set, so memory
// holds one row, whatever the sheet's size. Hence rows must be written in ascending order, and a
// format must be given before the rows it covers are completed (usually before writing them).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Disk.h"
#include "platform/xlsx/SheetLimits.h"
#include "platform/xlsx/write/BarChart.h"
#include "platform/xlsx/write/CellFormat.h"
#include "platform/xlsx/write/PivotTable.h"
#include "platform/xlsx/write/SheetDrawing.h"

class TaskPool;

namespace Xlsx {

class PivotCache;
class PivotCacheFeed;
class SheetRowXml;
class SheetXmlWriter;
class Styles;
class ZipWriter;

class WorksheetWriter {
    struct RowChunk;

public:
    // The cells of one row being made by WriteRows, set in ascending column order; each call raises
    // what SetText or SetNumber would raise for that cell.
    class RowCells {
    public:
        void Text(uint32_t column, std::string_view text) { Text(column, text, false); }
        // A text that outlives the workbook writer (a literal, a text of the run's text store): the
        // same cell, but the pivot cache over the sheet keeps a view of it instead of a copy.
        void LastingText(uint32_t column, std::string_view text) { Text(column, text, true); }
        void Number(uint32_t column, double value);

    private:
        friend class WorksheetWriter;
        RowCells(const WorksheetWriter& sheet, RowChunk& chunk) : sheet_(sheet), chunk_(chunk) {}
        void Text(uint32_t column, std::string_view text, bool lasting);
        // Starts the row's XML at its first cell (a row without cells is not written).
        void BeginCell(uint32_t column);

        const WorksheetWriter& sheet_;
        RowChunk& chunk_;
        uint32_t row_ = 0;
        uint32_t column_ = 0;  // the last column set in this row (0: none yet)
    };
    // Fills row number `index` (from 0) of the rows WriteRows makes.
    using RowSource = std::function<void(size_t index, RowCells& cells)>;
    // How WriteRows cuts its rows: rows per chunk, and the pool (without one, the shared pool).
    struct RowChunking {
        size_t Rows = 1024;
        TaskPool* Pool = nullptr;
    };

public:
    // The most characters (UTF-16 units) a cell's text can hold.
    static constexpr size_t MaxTextLength = 32767;

    // Made by WorkbookWriter::AddWorksheet, with its rows in a scratch file of `disk` beside
    // `target`, the workbook's path.
    WorksheetWriter(std::string name, Styles& styles, Disk& disk, const std::filesystem::path& target);
    ~WorksheetWriter();
    WorksheetWriter(const WorksheetWriter&) = delete;
    WorksheetWriter& operator=(const WorksheetWriter&) = delete;

    const std::string& Name() const { return name_; }

    // Sets the cell at `row`, `column` (both from 1) to a text cell, also when the text looks like
    // a number or a formula. Raises ArgumentException for a text longer than MaxTextLength or a
    // position outside the sheet, InvalidOperationException for a row already completed.
    void SetText(uint32_t row, uint32_t column, std::string_view text);
    // Sets the cell to a number. Raises ArgumentException for NaN or infinity, and as SetText.
    void SetNumber(uint32_t row, uint32_t column, double value);
    // Writes the `count` rows from `firstRow` on, row firstRow + i filled by `fill(i, cells)`: the
    // same sheet as setting their cells one by one with SetText / SetNumber (XML, pivot cache,
    // widths, progress), but the rows are made in chunks on the pool, so `fill` runs on several
    // threads at once and must only read shared data. For plain data rows: no row or range format
    // may cover them (InvalidOperationException), and no row from `firstRow` on may be written yet.
    // A failure of a cell or of `fill` is raised here once the chunks under way have stopped.
    void WriteRows(uint32_t firstRow, size_t count, const RowSource& fill, const RowChunking& chunking);
    void WriteRows(uint32_t firstRow, size_t count, const RowSource& fill) { WriteRows(firstRow, count, fill, {}); }

    // Adds `format` to every cell of the rectangle (cells left empty get it too).
    // Raises InvalidOperationException when a row of the rectangle is already completed.
    void FormatRange(uint32_t firstRow, uint32_t firstColumn, uint32_t lastRow, uint32_t lastColumn,
                     const CellFormat& format);
    // Gives the whole row `format` (its empty cells too, in the application) and adds it to the
    // row's written cells. Raises InvalidOperationException when the row is already completed.
    void FormatRow(uint32_t row, const CellFormat& format);

    // Sets the column's width in characters of the default font; 0 hides the column. An explicit
    // width wins over auto-fit. Raises ArgumentException outside 0..255.
    void SetColumnWidth(uint32_t column, double width);
    // Sizes every used column without an explicit width to its widest displayed content, measured
    // in the cells' fonts (bold a little wider). Measured while the rows stream by.
    void AutoFitColumns();

    // Keeps the first `rows` rows in view while the rest scrolls (a frozen pane below them).
    // Raises ArgumentException when no row would be left to scroll.
    void FreezeRows(uint32_t rows);
    // Puts an AutoFilter on the sheet's used range from A1, whose first row holds the column
    // names: the application shows a filter button on each of them.
    void AddAutoFilter();
    bool HasAutoFilter() const { return autoFilter_; }
    // Draws `chart` over the cells of `placement`.
    void AddBarChart(BarChart chart, const ChartPlacement& placement);

    // Places a pivot table with its top-left corner at the anchor (report filters, when added,
    // take the rows from the anchor down and the body starts below them).
    PivotTable& AddPivotTable(const std::string& name, uint32_t anchorRow, uint32_t anchorColumn, PivotCache& cache);

    // The highest row number holding a cell so far (0 when none).
    uint32_t LastRow() const { return lastRow_; }
    // The highest column number holding a cell so far (0 when none).
    uint32_t LastColumn() const { return lastColumn_; }

    // For the workbook: the cache that watches this sheet, the end of the data, the sheet's part.

    // Lets `cache` see every cell of this sheet as its row is completed.
    // Raises InvalidOperationException when a row is already completed.
    void AttachPivotCache(PivotCache& cache);
    // Completes the pending row and the sheet's data; later writes raise InvalidOperationException.
    void Finish();
    const std::vector<std::unique_ptr<PivotTable>>& PivotTables() const { return pivotTables_; }
    struct PlacedChart {
        BarChart Chart;
        ChartPlacement Placement;
    };
    const std::vector<PlacedChart>& Charts() const { return charts_; }
    // Writes the finished sheet as the package part `partName`; `drawingId` is the relationship
    // that reaches the sheet's drawing part (required when the sheet has charts).
    void WritePart(ZipWriter& zip, const std::string& partName, const std::string& drawingId = {}) const;

private:
    struct PendingCell;
    struct RangeFormat {
        uint32_t FirstRow, FirstColumn, LastRow, LastColumn;
        CellFormat Format;
    };

    PendingCell& CellAt(uint32_t row, uint32_t column);
    void RequireTextFits(uint32_t row, uint32_t column, std::string_view text) const;
    void RequireFinite(uint32_t row, uint32_t column, double value) const;
    // Makes the XML, pivot cells and widths of `rows` rows from `firstRow` (index `firstIndex`).
    void MakeChunk(RowChunk& chunk, uint32_t firstRow, size_t firstIndex, size_t rows, const RowSource& fill) const;
    // Appends a made chunk to the sheet, in row order.
    void AddChunk(RowChunk& chunk);
    // Completes the pending row and every formatted row without cells before `row`.
    void CompleteRowsBefore(uint32_t row);
    void CompleteRow(uint32_t row);
    void RequireOpenRow(uint32_t row) const;
    void RequirePosition(uint32_t row, uint32_t column) const;
    uint32_t NextFormattedRowAfter(uint32_t row) const;

    std::string name_;
    Styles& styles_;
    std::unique_ptr<SheetXmlWriter> xml_;
    bool finished_ = false;
    uint32_t lastRow_ = 0;
    uint32_t lastColumn_ = 0;
    uint32_t completedRow_ = 0;
    // The row being filled (0 when none) and its cells: the first pendingCount_ of pendingCells_,
    // whose storage is reused from row to row.
    uint32_t pendingRow_ = 0;
    std::vector<PendingCell> pendingCells_;
    size_t pendingCount_ = 0;
    std::map<uint32_t, CellFormat> rowFormats_;
    std::vector<RangeFormat> rangeFormats_;
    std::map<uint32_t, double> explicitWidths_;
    bool autoFit_ = false;
    // Widest estimated text per column (index column - 1), in pixels.
    std::vector<double> widestPixels_;
    // Passes the completed rows' cells to the pivot cache over this sheet, if any.
    std::unique_ptr<PivotCacheFeed> pivotFeed_;
    std::vector<std::unique_ptr<PivotTable>> pivotTables_;
    uint32_t frozenRows_ = 0;
    bool autoFilter_ = false;
    std::vector<PlacedChart> charts_;
};

}  // namespace Xlsx
