/*
 * Accepts cell values one row at a time in ascending row order and keeps only the current row's
 * cells. A row is written when a higher row is touched or at Finish, merging in row and range
 * formats and feeding an attached pivot cache. Rows that carry formats but no values are written
 * in between so their styled empty cells appear in order. Widths are measured per column as rows
 * complete. WritePart needs Finish first, then wraps the compressed rows in a head holding
 * dimension, frozen pane and column widths, and a tail holding filter, margins and drawing.
 */
#include "platform/xlsx/Worksheet.h"

#include <algorithm>
#include <cmath>

#include "platform/Console.h"
#include "platform/Error.h"
#include "platform/xlsx/ColumnLetters.h"
#include "platform/xlsx/NumberText.h"
#include "platform/xlsx/ColumnWidth.h"
#include "platform/xlsx/PivotCacheFeed.h"
#include "platform/xlsx/SheetXmlWriter.h"
#include "platform/xlsx/Styles.h"
#include "platform/xlsx/ZipWriter.h"

namespace Xlsx {
namespace {

// General format shows at most this many characters of a number, so auto-fit measures no more.
constexpr size_t GeneralNumberCharacters = 11;

// Characters as the application counts them: UTF-16 units.
size_t Utf16Length(std::string_view text) {
    // Counts every byte that is not a continuation byte, and counts four-byte leads twice: "a€😀"
    // gives 1 + 1 + 2 = 4.
    size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++units;
        if (c >= 0xF0) ++units;  // four-byte sequences are surrogate pairs
    }
    return units;
}


}  // namespace

// Slots are reused from row to row; only the first pendingCount_ entries of pendingCells_ belong
// to the current row.
struct Worksheet::PendingCell {
    uint32_t Column = 0;
    enum class Kind { Text, Number, Empty } Type = Kind::Empty;
    // The text, or the number's shortest round-trip form.
    std::string Value;
    // Kept beside Value because the pivot feed receives the double, not its text.
    double Number = 0;
};

// The SheetXmlWriter is made at once, so a worksheet cannot be created when no temporary file can
// be opened.
Worksheet::Worksheet(std::string name, Styles& styles)
    : name_(std::move(name)), styles_(styles), xml_(std::make_unique<SheetXmlWriter>()) {}

Worksheet::~Worksheet() = default;

void Worksheet::RequirePosition(uint32_t row, uint32_t column) const {
    if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns) {
        throw ArgumentException("Cell (row " + std::to_string(row) + ", column " + std::to_string(column) +
                                ") is outside a worksheet, which holds " + std::to_string(MaxRows) + " rows and " +
                                std::to_string(MaxColumns) + " columns.");
    }
}

void Worksheet::RequireOpenRow(uint32_t row) const {
    if (finished_) {
        throw InvalidOperationException("Worksheet '" + name_ + "' can no longer be changed: the workbook was saved.");
    }
    // Rows before the pending one are complete too: their turn has passed.
    if (row <= completedRow_ || row < pendingRow_) {
        throw InvalidOperationException("Row " + std::to_string(row) + " of worksheet '" + name_ +
                                        "' is already written; rows must be written in ascending order.");
    }
}

Worksheet::PendingCell& Worksheet::CellAt(uint32_t row, uint32_t column) {
    RequirePosition(row, column);
    RequireOpenRow(row);
    // Moving to another row writes the current row and any format-only rows below the new one
    // before it becomes pending.
    if (row != pendingRow_) {
        CompleteRowsBefore(row);
        pendingRow_ = row;
    }
    lastRow_ = std::max(lastRow_, row);
    lastColumn_ = std::max(lastColumn_, column);
    // Searching the current row lets a second value for the same column replace the first.
    for (size_t i = pendingCount_; i-- > 0;) {
        if (pendingCells_[i].Column == column) return pendingCells_[i];
    }
    // The vector only grows; a reused slot still holds old data until the caller sets Type and
    // Value.
    if (pendingCount_ == pendingCells_.size()) pendingCells_.emplace_back();
    PendingCell& cell = pendingCells_[pendingCount_++];
    cell.Column = column;
    return cell;
}

void Worksheet::SetText(uint32_t row, uint32_t column, std::string_view text) {
    // UTF-16 units never exceed UTF-8 bytes, so the count is needed only when the byte size is
    // over the limit. The check runs before CellAt so a refused text neither opens its row nor
    // completes earlier ones.
    if (text.size() > MaxTextLength && Utf16Length(text) > MaxTextLength) {
        throw ArgumentException("The text for cell " + CellReference(row, column) + " of worksheet '" + name_ +
                                "' has " + std::to_string(Utf16Length(text)) +
                                " characters; a cell holds at most " + std::to_string(MaxTextLength) + ".");
    }
    PendingCell& cell = CellAt(row, column);
    cell.Type = PendingCell::Kind::Text;
    cell.Value.assign(text);
}

void Worksheet::SetNumber(uint32_t row, uint32_t column, double value) {
    // NaN and infinities are refused before CellAt, for the same reason as the text length check.
    if (!std::isfinite(value)) {
        throw ArgumentException("Cell " + CellReference(row, column) + " of worksheet '" + name_ +
                                "' cannot hold a number that is not finite.");
    }
    PendingCell& cell = CellAt(row, column);
    cell.Type = PendingCell::Kind::Number;
    cell.Number = value;
    // This text is written as-is into the <v> element.
    cell.Value = NumberText(value);
}

void Worksheet::FormatRange(uint32_t firstRow, uint32_t firstColumn, uint32_t lastRow, uint32_t lastColumn,
                            const CellFormat& format) {
    RequirePosition(firstRow, firstColumn);
    RequirePosition(lastRow, lastColumn);
    if (firstRow > lastRow || firstColumn > lastColumn) {
        throw ArgumentException("The range to format on worksheet '" + name_ + "' ends before it starts.");
    }
    // Only the first row has to be open; the range is kept until rows past its end are completed.
    RequireOpenRow(firstRow);
    rangeFormats_.push_back({firstRow, firstColumn, lastRow, lastColumn, format});
}

void Worksheet::FormatRow(uint32_t row, const CellFormat& format) {
    RequirePosition(row, 1);
    RequireOpenRow(row);
    // rowFormats_ is ordered by row. Repeated calls for one row merge into the same format.
    rowFormats_[row].Merge(format);
}

void Worksheet::SetColumnWidth(uint32_t column, double width) {
    RequirePosition(1, column);
    // The negated form also refuses NaN. A width of 0 is later written as a hidden column.
    if (!(width >= 0 && width <= 255)) {
        throw ArgumentException("A column width must be between 0 and 255 characters.");
    }
    explicitWidths_[column] = width;
}

void Worksheet::AutoFitColumns() { autoFit_ = true; }

void Worksheet::FreezeRows(uint32_t rows) {
    // The frozen pane's top-left cell is row `rows` + 1, which must still lie on the sheet.
    if (rows < 1 || rows >= MaxRows) {
        throw ArgumentException("A frozen pane must keep between 1 and " + std::to_string(MaxRows - 1) + " rows.");
    }
    frozenRows_ = rows;
}

void Worksheet::AddAutoFilter() { autoFilter_ = true; }

void Worksheet::AddBarChart(BarChart chart, const ChartPlacement& placement) {
    RequirePosition(placement.FromRow, placement.FromColumn);
    RequirePosition(placement.ToRow, placement.ToColumn);
    // The end must be strictly past the start in both directions.
    if (placement.ToRow <= placement.FromRow || placement.ToColumn <= placement.FromColumn) {
        throw ArgumentException("A chart on worksheet '" + name_ + "' must cover at least one cell.");
    }
    charts_.push_back({std::move(chart), placement});
}

PivotTable& Worksheet::AddPivotTable(const std::string& name, uint32_t anchorRow, uint32_t anchorColumn,
                                     PivotCache& cache) {
    RequirePosition(anchorRow, anchorColumn);
    if (name.empty()) throw ArgumentException("A pivot table needs a name.");
    // Each table lives behind its own pointer, so the returned reference stays valid as the vector
    // grows.
    pivotTables_.push_back(std::make_unique<PivotTable>(name, anchorRow, anchorColumn, cache));
    return *pivotTables_.back();
}

void Worksheet::AttachPivotCache(PivotCache& cache) {
    // The feed sees cells only as rows complete, so it must exist before the first row does.
    if (completedRow_ > 0 || finished_) {
        throw InvalidOperationException("The pivot cache over worksheet '" + name_ +
                                        "' must be added before its rows are written.");
    }
    pivotFeed_ = std::make_unique<PivotCacheFeed>(cache);
}

uint32_t Worksheet::NextFormattedRowAfter(uint32_t row) const {
    // MaxRows + 1 means no formatted row follows.
    uint32_t next = MaxRows + 1;
    const auto rowFormat = rowFormats_.upper_bound(row);
    if (rowFormat != rowFormats_.end()) next = rowFormat->first;
    for (const RangeFormat& range : rangeFormats_) {
        // With row 5, a range over rows 3 to 8 yields 6, a range over 10 to 12 yields 10, and a
        // range ending at 5 is skipped.
        if (range.LastRow > row) next = std::min(next, std::max(range.FirstRow, row + 1));
    }
    return next;
}

void Worksheet::CompleteRowsBefore(uint32_t row) {
    if (pendingRow_ != 0) {
        CompleteRow(pendingRow_);
        pendingRow_ = 0;
    }
    // The search restarts from completedRow_ because each CompleteRow advances it. With row 2
    // pending, a range over rows 4 to 5 and a new row 7, this writes rows 2, 4 and 5. Finish
    // passes MaxRows + 1 so every remaining formatted row is written.
    for (uint32_t next = NextFormattedRowAfter(completedRow_); next < row; next = NextFormattedRowAfter(completedRow_)) {
        CompleteRow(next);
    }
}

void Worksheet::CompleteRow(uint32_t row) {
    CellFormat rowFormat;
    bool hasRowFormat = false;
    if (const auto found = rowFormats_.find(row); found != rowFormats_.end()) {
        rowFormat = found->second;
        hasRowFormat = true;
        // Erased so NextFormattedRowAfter does not return this row again.
        rowFormats_.erase(found);
    }
    // Adds an Empty placeholder for each column a range covers that has no value, so formatted
    // empty cells still get their style.
    const auto addsEmptyCell = [&](uint32_t column) {
        for (size_t i = 0; i < pendingCount_; ++i) {
            if (pendingCells_[i].Column == column) return;
        }
        if (pendingCount_ == pendingCells_.size()) pendingCells_.emplace_back();
        PendingCell& cell = pendingCells_[pendingCount_++];
        cell.Column = column;
        cell.Type = PendingCell::Kind::Empty;
    };
    for (const RangeFormat& range : rangeFormats_) {
        if (range.FirstRow <= row && row <= range.LastRow) {
            for (uint32_t column = range.FirstColumn; column <= range.LastColumn; ++column) addsEmptyCell(column);
        }
    }
    // Cells may be set in any order, but a row's cells are written in ascending column order.
    std::sort(pendingCells_.begin(), pendingCells_.begin() + static_cast<ptrdiff_t>(pendingCount_),
              [](const PendingCell& a, const PendingCell& b) { return a.Column < b.Column; });

    xml_->BeginRow(row, hasRowFormat ? styles_.CellStyleIndex(rowFormat) : 0);
    for (size_t i = 0; i < pendingCount_; ++i) {
        const PendingCell& cell = pendingCells_[i];
        CellFormat format = rowFormat;
        // The cell format starts from the row format and merges every covering range in the order
        // the ranges were added.
        for (const RangeFormat& range : rangeFormats_) {
            if (range.FirstRow <= row && row <= range.LastRow && range.FirstColumn <= cell.Column &&
                cell.Column <= range.LastColumn) {
                format.Merge(range.Format);
            }
        }
        // A default format gets style 0, which writes no s attribute.
        const uint32_t style = format == CellFormat{} ? 0 : styles_.CellStyleIndex(format);
        // Placeholders from ranges can reach columns no value did.
        lastColumn_ = std::max(lastColumn_, cell.Column);
        if (cell.Type == PendingCell::Kind::Empty) {
            xml_->EmptyCell(cell.Column, style);
            continue;
        }
        if (cell.Type == PendingCell::Kind::Text) {
            xml_->TextCell(cell.Column, style, cell.Value);
            if (pivotFeed_) pivotFeed_->Text(row, cell.Column, cell.Value);
        } else {
            xml_->NumberCell(cell.Column, style, cell.Value);
            if (pivotFeed_) pivotFeed_->Number(row, cell.Column, cell.Number);
        }
        // Measured whether or not auto-fit is asked for yet: it may be asked for after the rows.
        const std::string_view shown = cell.Type == PendingCell::Kind::Number
            ? std::string_view(cell.Value).substr(0, GeneralNumberCharacters)
            : std::string_view(cell.Value);
        // widestPixels_ is indexed by column - 1 and grows on demand.
        if (widestPixels_.size() < cell.Column) widestPixels_.resize(cell.Column, 0.0);
        widestPixels_[cell.Column - 1] = std::max(widestPixels_[cell.Column - 1], ColumnWidth::TextPixels(shown, format.Bold));
    }
    xml_->EndRow();
    if (pivotFeed_) pivotFeed_->RowEnd(row);
    // Format-only rows never pass through CellAt, so the extent is also updated here.
    lastRow_ = std::max(lastRow_, row);
    completedRow_ = row;
    pendingCount_ = 0;
    // Only ranges that reach past this row stay, so later rows scan fewer ranges.
    std::erase_if(rangeFormats_, [&](const RangeFormat& range) { return range.LastRow <= row; });
    Console::Current().Progress().RowDone();
}

void Worksheet::Finish() {
    // A second call does nothing.
    if (finished_) return;
    CompleteRowsBefore(MaxRows + 1);
    if (pivotFeed_) pivotFeed_->Finish();
    xml_->Finish();
    finished_ = true;
}

void Worksheet::WritePart(ZipWriter& zip, const std::string& partName, const std::string& drawingId) const {
    std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    head += "<dimension ref=\"A1";
    // A sheet with no rows keeps the reference A1 alone.
    if (lastRow_ > 0) head += ":" + CellReference(lastRow_, lastColumn_);
    head += "\"/>";
    if (frozenRows_ > 0) {
        // The first unfrozen row, column 1: FreezeRows(1) gives CellReference(2, 1).
        const std::string topLeft = CellReference(frozenRows_ + 1, 1);
        head += "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"" + std::to_string(frozenRows_) +
                "\" topLeftCell=\"" + topLeft + "\" activePane=\"bottomLeft\" state=\"frozen\"/>"
                "<selection pane=\"bottomLeft\" activeCell=\"" + topLeft + "\" sqref=\"" + topLeft + "\"/>"
                "</sheetView></sheetViews>";
    }
    std::map<uint32_t, double> widths;
    // Auto-fit columns come first; explicit widths are assigned afterwards and replace them. The
    // map keeps columns in the ascending order <cols> lists them.
    if (autoFit_) {
        for (uint32_t column = 1; column <= widestPixels_.size(); ++column) {
            if (widestPixels_[column - 1] > 0) widths[column] = ColumnWidth::FromPixels(widestPixels_[column - 1]);
        }
    }
    for (const auto& [column, width] : explicitWidths_) widths[column] = width;
    if (!widths.empty()) {
        head += "<cols>";
        for (const auto& [column, width] : widths) {
            const std::string index = std::to_string(column);
            head += "<col min=\"" + index + "\" max=\"" + index + "\" width=\"" + NumberText(width) + "\"";
            if (width == 0) head += " hidden=\"1\"";
            head += " customWidth=\"1\"/>";
        }
        head += "</cols>";
    }
    head += "<sheetData>";
    std::string tail = "</sheetData>";
    if (autoFilter_) {
        // With no rows, the filter still covers at least A1:A1.
        tail += "<autoFilter ref=\"A1:" + CellReference(std::max<uint32_t>(lastRow_, 1), std::max<uint32_t>(lastColumn_, 1)) + "\"/>";
    }
    tail += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
    if (!charts_.empty()) {
        // The drawing relationship id must be supplied whenever the sheet has charts.
        if (drawingId.empty()) throw InvalidOperationException("Worksheet '" + name_ + "' has charts but no drawing part.");
        tail += "<drawing r:id=\"" + drawingId + "\"/>";
    }
    tail += "</worksheet>";
    xml_->WritePart(zip, partName, head, tail);
}

}  // namespace Xlsx
