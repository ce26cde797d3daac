/*
 * Writes one worksheet's cells as they arrive, one open row at a time. SetText and SetNumber
 * collect cells in a pending row. Moving to a later row completes it: row and range formats merge
 * into style indexes from the shared Styles, the row's XML goes to the SheetXmlWriter, the pivot
 * cache is fed, and column measures widen. WriteRows instead has worker tasks build plain rows in
 * chunks and appends them in row order. Finish completes everything still open, and WritePart
 * wraps the compressed rows in a head (dimension, frozen pane, column widths) and a tail (filter,
 * drawing).
 */
#include "platform/xlsx/write/WorksheetWriter.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <future>

#include "platform/Console.h"
#include "platform/Error.h"
#include "platform/TaskPool.h"
#include "platform/xlsx/ColumnLetters.h"
#include "platform/xlsx/write/ColumnWidth.h"
#include "platform/xlsx/write/NumberText.h"
#include "platform/xlsx/write/PivotCacheFeed.h"
#include "platform/xlsx/write/SheetRowXml.h"
#include "platform/xlsx/write/SheetXmlWriter.h"
#include "platform/xlsx/write/Styles.h"
#include "platform/xlsx/write/XmlWriter.h"
#include "platform/xlsx/write/ZipWriter.h"

namespace Xlsx {
namespace {

// General format shows at most this many characters of a number, so auto-fit measures no more.
constexpr size_t GeneralNumberCharacters = 11;

// Characters as the application counts them: UTF-16 units.
size_t Utf16Length(std::string_view text) {
    // Counts lead bytes plus one more for each four-byte lead, so "a", "é" and a four-byte emoji
    // give 1 + 1 + 2 = 4 units.
    size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++units;
        if (c >= 0xF0) ++units;  // four-byte sequences are surrogate pairs
    }
    return units;
}

// Writes a text or number cell of a completed row: its XML, what the pivot cache (if any) sees,
// and its column's widest pixels. `value` is the text, or the number's round-trip form; a lasting
// text outlives the workbook.
void WriteValueCell(SheetRowXml& xml, PivotCacheFeed::Batch* pivot, std::vector<double>& widestPixels, uint32_t row,
                    uint32_t column, uint32_t style, bool bold, std::string_view value, const double* number,
                    bool lasting = false) {
    if (number == nullptr) {
        xml.TextCell(column, style, value);
        if (pivot) pivot->Text(row, column, value, lasting);
    } else {
        xml.NumberCell(column, style, value);
        if (pivot) pivot->Number(row, column, *number);
    }
    // Measured whether or not auto-fit is asked for yet: it may be asked for after the rows.
    const std::string_view shown = number != nullptr ? value.substr(0, GeneralNumberCharacters) : value;
    // The measure list grows to cover `column`, with new columns starting at 0 pixels. Each entry
    // keeps the widest value seen.
    if (widestPixels.size() < column) widestPixels.resize(column, 0.0);
    widestPixels[column - 1] = std::max(widestPixels[column - 1], ColumnWidth::TextPixels(shown, bold));
}

}  // namespace

// Rows made by WriteRows on a worker, waiting to be appended to the sheet.
struct WorksheetWriter::RowChunk {
    std::string Xml;
    // Rows writes into the Xml of this same object, so chunks stay behind a unique_ptr and the
    // objects themselves are never moved.
    SheetRowXml Rows{Xml};
    std::vector<double> WidestPixels;
    std::unique_ptr<PivotCacheFeed::Batch> Pivot;
    uint32_t LastRow = 0;  // of the rows with cells (0: none)
    uint32_t LastColumn = 0;
    size_t RowsWritten = 0;
    // An exception from the fill, caught on the worker and rethrown later by AddChunk.
    std::exception_ptr Failure;

    // Empties the chunk for other rows, keeping its buffers.
    void Clear() {
        // Failure is left alone here: a chunk that has one is rethrown in AddChunk and never
        // reused.
        Xml.clear();
        WidestPixels.clear();
        Pivot.reset();
        LastRow = LastColumn = 0;
        RowsWritten = 0;
    }
};

// A cell of the open row. Slots are reused across rows, so Value keeps its capacity, and only the
// first pendingCount_ slots are live.
struct WorksheetWriter::PendingCell {
    uint32_t Column = 0;
    enum class Kind { Text, Number, Empty } Type = Kind::Empty;
    // The text, or the number's shortest round-trip form.
    std::string Value;
    // Read only for Kind::Number; text cells leave it stale.
    double Number = 0;
};

WorksheetWriter::WorksheetWriter(std::string name, Styles& styles, Disk& disk, const std::filesystem::path& target)
    : name_(std::move(name)), styles_(styles), xml_(std::make_unique<SheetXmlWriter>(disk, target)) {}

WorksheetWriter::~WorksheetWriter() = default;

// Rows and columns count from 1, up to MaxRows and MaxColumns inclusive.
void WorksheetWriter::RequirePosition(uint32_t row, uint32_t column) const {
    if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns) {
        throw ArgumentException("Cell (row " + std::to_string(row) + ", column " + std::to_string(column) +
                                ") is outside a worksheet, which holds " + std::to_string(MaxRows) + " rows and " +
                                std::to_string(MaxColumns) + " columns.");
    }
}

// A row is open when it comes after completedRow_ and not before pendingRow_. With row 5 pending
// and row 3 completed, row 4 is refused while rows 5 and 7 are accepted.
void WorksheetWriter::RequireOpenRow(uint32_t row) const {
    if (finished_) {
        throw InvalidOperationException("Worksheet '" + name_ + "' can no longer be changed: the workbook was saved.");
    }
    // Rows before the pending one are complete too: their turn has passed.
    if (row <= completedRow_ || row < pendingRow_) {
        throw InvalidOperationException("Row " + std::to_string(row) + " of worksheet '" + name_ +
                                        "' is already written; rows must be written in ascending order.");
    }
}

WorksheetWriter::PendingCell& WorksheetWriter::CellAt(uint32_t row, uint32_t column) {
    RequirePosition(row, column);
    RequireOpenRow(row);
    // Moving to another row completes the pending one and any formatted rows before the new one,
    // so rows reach the XML in ascending order.
    if (row != pendingRow_) {
        CompleteRowsBefore(row);
        pendingRow_ = row;
    }
    lastRow_ = std::max(lastRow_, row);
    lastColumn_ = std::max(lastColumn_, column);
    // A column set again in the same row reuses its cell, so the last value given wins. The search
    // runs from the newest cell backwards.
    for (size_t i = pendingCount_; i-- > 0;) {
        if (pendingCells_[i].Column == column) return pendingCells_[i];
    }
    // The vector grows only when every slot is already in use.
    if (pendingCount_ == pendingCells_.size()) pendingCells_.emplace_back();
    PendingCell& cell = pendingCells_[pendingCount_++];
    cell.Column = column;
    return cell;
}

void WorksheetWriter::RequireTextFits(uint32_t row, uint32_t column, std::string_view text) const {
    // A text never has fewer bytes than UTF-16 units, so the units are only counted for texts
    // longer than MaxTextLength bytes.
    if (text.size() > MaxTextLength && Utf16Length(text) > MaxTextLength) {
        throw ArgumentException("The text for cell " + CellReferenceText(row, column) + " of worksheet '" + name_ +
                                "' has " + std::to_string(Utf16Length(text)) +
                                " characters; a cell holds at most " + std::to_string(MaxTextLength) + ".");
    }
}

void WorksheetWriter::RequireFinite(uint32_t row, uint32_t column, double value) const {
    // Rejects NaN and both infinities.
    if (!std::isfinite(value)) {
        throw ArgumentException("Cell " + CellReferenceText(row, column) + " of worksheet '" + name_ +
                                "' cannot hold a number that is not finite.");
    }
}

void WorksheetWriter::SetText(uint32_t row, uint32_t column, std::string_view text) {
    // Checked before CellAt, so a rejected text neither opens nor completes a row.
    RequireTextFits(row, column, text);
    PendingCell& cell = CellAt(row, column);
    cell.Type = PendingCell::Kind::Text;
    cell.Value.assign(text);
}

void WorksheetWriter::SetNumber(uint32_t row, uint32_t column, double value) {
    RequireFinite(row, column, value);
    PendingCell& cell = CellAt(row, column);
    cell.Type = PendingCell::Kind::Number;
    cell.Number = value;
    // The round-trip text is made once here and reused for both the XML and the width measure.
    cell.Value = NumberText(value);
}

void WorksheetWriter::FormatRange(uint32_t firstRow, uint32_t firstColumn, uint32_t lastRow, uint32_t lastColumn,
                            const CellFormat& format) {
    RequirePosition(firstRow, firstColumn);
    RequirePosition(lastRow, lastColumn);
    if (firstRow > lastRow || firstColumn > lastColumn) {
        throw ArgumentException("The range to format on worksheet '" + name_ + "' ends before it starts.");
    }
    // Only the first row must still be open. The format applies to each row of the range as that
    // row is completed, adding empty styled cells where none were set.
    RequireOpenRow(firstRow);
    rangeFormats_.push_back({firstRow, firstColumn, lastRow, lastColumn, format});
}

void WorksheetWriter::FormatRow(uint32_t row, const CellFormat& format) {
    RequirePosition(row, 1);
    RequireOpenRow(row);
    // Formats given for the same row merge together. The entry is consumed when the row is
    // completed.
    rowFormats_[row].Merge(format);
}

void WorksheetWriter::SetColumnWidth(uint32_t column, double width) {
    RequirePosition(1, column);
    // Written as a negated range test, so NaN is refused too. A width of 0 later hides the column.
    if (!(width >= 0 && width <= 255)) {
        throw ArgumentException("A column width must be between 0 and 255 characters.");
    }
    explicitWidths_[column] = width;
}

// This only sets the flag: widths are measured for every row regardless, so the call may come
// after the rows.
void WorksheetWriter::AutoFitColumns() { autoFit_ = true; }

void WorksheetWriter::FreezeRows(uint32_t rows) {
    // At least one row must stay unfrozen, so the range is 1 to MaxRows - 1.
    if (rows < 1 || rows >= MaxRows) {
        throw ArgumentException("A frozen pane must keep between 1 and " + std::to_string(MaxRows - 1) + " rows.");
    }
    frozenRows_ = rows;
}

void WorksheetWriter::AddAutoFilter() { autoFilter_ = true; }

void WorksheetWriter::AddBarChart(BarChart chart, const ChartPlacement& placement) {
    RequirePosition(placement.FromRow, placement.FromColumn);
    RequirePosition(placement.ToRow, placement.ToColumn);
    // The bottom-right corner sits at the top-left of the To cell, so From (2, 2) to (3, 3) covers
    // the single cell B2.
    if (placement.ToRow <= placement.FromRow || placement.ToColumn <= placement.FromColumn) {
        throw ArgumentException("A chart on worksheet '" + name_ + "' must cover at least one cell.");
    }
    charts_.push_back({std::move(chart), placement});
}

PivotTable& WorksheetWriter::AddPivotTable(const std::string& name, uint32_t anchorRow, uint32_t anchorColumn,
                                     PivotCache& cache) {
    RequirePosition(anchorRow, anchorColumn);
    if (name.empty()) throw ArgumentException("A pivot table needs a name.");
    pivotTables_.push_back(std::make_unique<PivotTable>(name, anchorRow, anchorColumn, cache));
    return *pivotTables_.back();
}

void WorksheetWriter::AttachPivotCache(PivotCache& cache) {
    // Once a row is completed, its cells have passed without reaching the cache, so a late cache
    // is refused.
    if (completedRow_ > 0 || finished_) {
        throw InvalidOperationException("The pivot cache over worksheet '" + name_ +
                                        "' must be added before its rows are written.");
    }
    pivotFeed_ = std::make_unique<PivotCacheFeed>(cache);
}

// Returns the smallest row after `row` that has a row format or lies in a pending range, or
// MaxRows + 1 when there is none. After row 10, a range over rows 5 to 20 gives 11, and a range
// over rows 15 to 20 gives 15.
uint32_t WorksheetWriter::NextFormattedRowAfter(uint32_t row) const {
    uint32_t next = MaxRows + 1;
    const auto rowFormat = rowFormats_.upper_bound(row);
    if (rowFormat != rowFormats_.end()) next = rowFormat->first;
    for (const RangeFormat& range : rangeFormats_) {
        if (range.LastRow > row) next = std::min(next, std::max(range.FirstRow, row + 1));
    }
    return next;
}

void WorksheetWriter::CompleteRowsBefore(uint32_t row) {
    if (pendingRow_ != 0) {
        CompleteRow(pendingRow_);
        pendingRow_ = 0;
    }
    // Each CompleteRow raises completedRow_ to the row it wrote, so the search moves on. The loop
    // ends once the next formatted row is not before `row`.
    for (uint32_t next = NextFormattedRowAfter(completedRow_); next < row; next = NextFormattedRowAfter(completedRow_)) {
        CompleteRow(next);
    }
}

void WorksheetWriter::CompleteRow(uint32_t row) {
    CellFormat rowFormat;
    bool hasRowFormat = false;
    if (const auto found = rowFormats_.find(row); found != rowFormats_.end()) {
        rowFormat = found->second;
        hasRowFormat = true;
        // The row format is consumed: erasing it here means NextFormattedRowAfter no longer sees
        // it.
        rowFormats_.erase(found);
    }
    // Adds an empty cell for a range column that has no cell in this row; a column already set
    // keeps its value.
    const auto addsEmptyCell = [&](uint32_t column) {
        for (size_t i = 0; i < pendingCount_; ++i) {
            if (pendingCells_[i].Column == column) return;
        }
        if (pendingCount_ == pendingCells_.size()) pendingCells_.emplace_back();
        PendingCell& cell = pendingCells_[pendingCount_++];
        cell.Column = column;
        cell.Type = PendingCell::Kind::Empty;
    };
    // For example, a bold range A1:C1 with only B1 set gives empty bold cells at A1 and C1.
    for (const RangeFormat& range : rangeFormats_) {
        if (range.FirstRow <= row && row <= range.LastRow) {
            for (uint32_t column = range.FirstColumn; column <= range.LastColumn; ++column) addsEmptyCell(column);
        }
    }
    // Cells arrive in any column order, but the XML needs them in ascending order.
    std::sort(pendingCells_.begin(), pendingCells_.begin() + static_cast<ptrdiff_t>(pendingCount_),
              [](const PendingCell& a, const PendingCell& b) { return a.Column < b.Column; });

    // A row format also becomes the row element's own style; 0 means none.
    xml_->Rows().BeginRow(row, hasRowFormat ? styles_.CellStyleIndex(rowFormat) : 0);
    PivotCacheFeed::Batch* pivot = pivotFeed_ ? &pivotFeed_->Filling() : nullptr;
    for (size_t i = 0; i < pendingCount_; ++i) {
        const PendingCell& cell = pendingCells_[i];
        // Each cell starts from the row format and merges every range that covers it, in the order
        // the ranges were added.
        CellFormat format = rowFormat;
        for (const RangeFormat& range : rangeFormats_) {
            if (range.FirstRow <= row && row <= range.LastRow && range.FirstColumn <= cell.Column &&
                cell.Column <= range.LastColumn) {
                format.Merge(range.Format);
            }
        }
        // The default format is style 0 and needs no lookup in Styles.
        const uint32_t style = format == CellFormat{} ? 0 : styles_.CellStyleIndex(format);
        lastColumn_ = std::max(lastColumn_, cell.Column);
        if (cell.Type == PendingCell::Kind::Empty) {
            xml_->Rows().EmptyCell(cell.Column, style);
            continue;
        }
        WriteValueCell(xml_->Rows(), pivot, widestPixels_, row, cell.Column, style, format.Bold, cell.Value,
                       cell.Type == PendingCell::Kind::Number ? &cell.Number : nullptr);
    }
    xml_->EndRow();
    // Tells the pivot feed the row is done, after all its cells.
    if (pivotFeed_) pivotFeed_->RowEnd(row);
    lastRow_ = std::max(lastRow_, row);
    completedRow_ = row;
    pendingCount_ = 0;
    // Ranges that end at this row or earlier are dropped, since no later row can fall in them.
    std::erase_if(rangeFormats_, [&](const RangeFormat& range) { return range.LastRow <= row; });
    Console::Current().Progress().RowDone();
}

// The first cell of a row opens its <row>, so a row given no cells writes nothing. Later cells
// must have higher columns.
void WorksheetWriter::RowCells::BeginCell(uint32_t column) {
    sheet_.RequirePosition(row_, column);
    if (column <= column_) {
        throw InvalidOperationException("The cells of row " + std::to_string(row_) + " of worksheet '" + sheet_.name_ +
                                        "' must be given in ascending column order.");
    }
    // Rows written in chunks carry no row style, because WriteRows refuses formatted rows.
    if (column_ == 0) chunk_.Rows.BeginRow(row_, 0);
    column_ = column;
    chunk_.LastColumn = std::max(chunk_.LastColumn, column);
}

void WorksheetWriter::RowCells::Text(uint32_t column, std::string_view text, bool lasting) {
    sheet_.RequireTextFits(row_, column, text);
    BeginCell(column);
    WriteValueCell(chunk_.Rows, chunk_.Pivot.get(), chunk_.WidestPixels, row_, column, 0, false, text, nullptr, lasting);
}

void WorksheetWriter::RowCells::Number(uint32_t column, double value) {
    sheet_.RequireFinite(row_, column, value);
    BeginCell(column);
    const std::string text = NumberText(value);
    WriteValueCell(chunk_.Rows, chunk_.Pivot.get(), chunk_.WidestPixels, row_, column, 0, false, text, &value);
}

// Runs on a worker and fills `rows` consecutive rows, handing `fill` the index firstIndex + i and
// the row firstRow + i. Any exception stops the chunk and is stored in Failure instead of escaping
// the task.
void WorksheetWriter::MakeChunk(RowChunk& chunk, uint32_t firstRow, size_t firstIndex, size_t rows,
                          const RowSource& fill) const {
    try {
        RowCells cells(*this, chunk);
        for (size_t i = 0; i < rows; ++i) {
            cells.row_ = firstRow + static_cast<uint32_t>(i);
            cells.column_ = 0;
            fill(firstIndex + i, cells);
            // A row that the fill gave no cells is skipped: it gets no element and no pivot row
            // end, and it is not counted.
            if (cells.column_ == 0) continue;
            chunk.Rows.EndRow();
            if (chunk.Pivot) chunk.Pivot->RowEnd(cells.row_);
            chunk.LastRow = cells.row_;
            ++chunk.RowsWritten;
        }
    } catch (...) {
        chunk.Failure = std::current_exception();
    }
}

// Runs on the calling thread, in row order. It rethrows a worker's failure, appends the XML,
// passes the pivot batch on, and keeps the wider of each column's two measures. It then advances
// completedRow_ to the chunk's last written row, if there is one.
void WorksheetWriter::AddChunk(RowChunk& chunk) {
    if (chunk.Failure) std::rethrow_exception(chunk.Failure);
    xml_->AppendRows(chunk.Xml);
    if (pivotFeed_) pivotFeed_->PassOn(std::move(chunk.Pivot));
    if (widestPixels_.size() < chunk.WidestPixels.size()) widestPixels_.resize(chunk.WidestPixels.size(), 0.0);
    for (size_t i = 0; i < chunk.WidestPixels.size(); ++i) {
        widestPixels_[i] = std::max(widestPixels_[i], chunk.WidestPixels[i]);
    }
    if (chunk.LastRow != 0) {
        lastRow_ = std::max(lastRow_, chunk.LastRow);
        lastColumn_ = std::max(lastColumn_, chunk.LastColumn);
        completedRow_ = chunk.LastRow;
    }
    ProgressLine& progress = Console::Current().Progress();
    for (size_t i = 0; i < chunk.RowsWritten; ++i) progress.RowDone();
}

void WorksheetWriter::WriteRows(uint32_t firstRow, size_t count, const RowSource& fill, const RowChunking& chunking) {
    RequirePosition(firstRow, 1);
    // firstRow is already within bounds, so this cannot wrap; starting from row MaxRows, at most
    // one row fits.
    if (count > MaxRows - firstRow + 1) {
        throw ArgumentException("Worksheet '" + name_ + "' cannot hold " + std::to_string(count) + " rows from row " +
                                std::to_string(firstRow) + " on.");
    }
    RequireOpenRow(firstRow);
    // The pending row and any earlier formatted rows are completed first, so the chunks follow
    // them.
    CompleteRowsBefore(firstRow);
    // Even an empty call completes those rows.
    if (count == 0) return;
    const uint32_t lastRow = firstRow + static_cast<uint32_t>(count - 1);
    const auto formattedRow = rowFormats_.lower_bound(firstRow);
    // Chunked rows carry no styles, so any row format or pending range that touches firstRow to
    // lastRow is refused.
    const bool formatted = (formattedRow != rowFormats_.end() && formattedRow->first <= lastRow) ||
        std::any_of(rangeFormats_.begin(), rangeFormats_.end(),
                    [&](const RangeFormat& range) { return range.FirstRow <= lastRow && range.LastRow >= firstRow; });
    if (formatted) {
        throw InvalidOperationException("Rows " + std::to_string(firstRow) + " to " + std::to_string(lastRow) +
                                        " of worksheet '" + name_ + "' are formatted; only plain rows are written in chunks.");
    }

    TaskPool& pool = chunking.Pool ? *chunking.Pool : TaskPool::Shared();
    // The chunk size is at least 1. For example, 10 rows in chunks of 4 give 3 chunks of 4, 4 and
    // 2 rows.
    const size_t chunkRows = std::max<size_t>(1, chunking.Rows);
    const size_t chunkCount = (count + chunkRows - 1) / chunkRows;
    // Enough chunks under way to keep every helper busy, few enough to bound the memory they hold
    // and to let the compression and the pivot cache, queued behind them, have their turn soon.
    const size_t inFlightLimit = pool.Threads() + 1;
    struct Pending {
        std::unique_ptr<RowChunk> Chunk;
        std::future<void> Made;
    };
    std::deque<Pending> inFlight;
    // The chunks under way use `fill` and this sheet: they end before this call does, however it ends.
    struct AwaitAll {
        std::deque<Pending>& Chunks;
        ~AwaitAll() {
            for (Pending& pending : Chunks) pending.Made.wait();
        }
    } awaitAll{inFlight};
    // Chunks appended are made again with their buffers: fresh large buffers cost page faults.
    std::vector<std::unique_ptr<RowChunk>> spare;

    size_t posted = 0;
    for (size_t added = 0; added < chunkCount; ++added) {
        // Tops the queue up to the limit, reusing a spare chunk when one is available.
        for (; posted < chunkCount && inFlight.size() < inFlightLimit; ++posted) {
            std::unique_ptr<RowChunk> chunk;
            if (spare.empty()) {
                chunk = std::make_unique<RowChunk>();
            } else {
                chunk = std::move(spare.back());
                spare.pop_back();
            }
            // Each chunk gets a fresh pivot batch, which AddChunk passes on and Clear drops.
            if (pivotFeed_) chunk->Pivot = std::make_unique<PivotCacheFeed::Batch>();
            auto made = std::make_shared<std::promise<void>>();
            const size_t firstIndex = posted * chunkRows;
            const size_t rows = std::min(chunkRows, count - firstIndex);
            // The task holds a raw pointer to the chunk, and the unique_ptr stays in inFlight
            // until the task has been waited for.
            pool.Post([this, &fill, made, chunk = chunk.get(), firstIndex, rows,
                       row = firstRow + static_cast<uint32_t>(firstIndex)] {
                MakeChunk(*chunk, row, firstIndex, rows, fill);
                made->set_value();
            });
            inFlight.push_back({std::move(chunk), made->get_future()});
        }
        // Waits for the oldest chunk, so chunks are appended in row order even when later ones
        // finish first.
        inFlight.front().Made.wait();
        std::unique_ptr<RowChunk> chunk = std::move(inFlight.front().Chunk);
        inFlight.pop_front();
        // If this throws, awaitAll waits for the chunks still running before the exception leaves.
        AddChunk(*chunk);
        chunk->Clear();
        spare.push_back(std::move(chunk));
    }
}

void WorksheetWriter::Finish() {
    if (finished_) return;
    // Completes the pending row and every formatted row still to come, up to MaxRows.
    CompleteRowsBefore(MaxRows + 1);
    if (pivotFeed_) pivotFeed_->Finish();
    xml_->Finish();
    // Set last, so a failure above lets a later Finish run again.
    finished_ = true;
}

void WorksheetWriter::WritePart(ZipWriter& zip, const std::string& partName, const std::string& drawingId) const {
    std::string head =
        std::string(XmlWriter::Declaration) +
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    // An empty sheet gives the dimension A1; otherwise it runs from A1 to the last row and column
    // used, for example A1:C10.
    head += "<dimension ref=\"A1";
    if (lastRow_ > 0) head += ":" + CellReferenceText(lastRow_, lastColumn_);
    head += "\"/>";
    if (frozenRows_ > 0) {
        // The first cell of the first unfrozen row, so freezing 1 row gives A2.
        const std::string topLeft = CellReferenceText(frozenRows_ + 1, 1);
        head += "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"" + std::to_string(frozenRows_) +
                "\" topLeftCell=\"" + topLeft + "\" activePane=\"bottomLeft\" state=\"frozen\"/>"
                "<selection pane=\"bottomLeft\" activeCell=\"" + topLeft + "\" sqref=\"" + topLeft + "\"/>"
                "</sheetView></sheetViews>";
    }
    // An ordered map writes the columns in ascending order, and explicit widths replace auto-fit
    // ones.
    std::map<uint32_t, double> widths;
    if (autoFit_) {
        for (uint32_t column = 1; column <= widestPixels_.size(); ++column) {
            // Columns never measured, or measured at 0 pixels, keep the default width.
            if (widestPixels_[column - 1] > 0) widths[column] = ColumnWidth::FromPixels(widestPixels_[column - 1]);
        }
    }
    for (const auto& [column, width] : explicitWidths_) widths[column] = width;
    if (!widths.empty()) {
        head += "<cols>";
        for (const auto& [column, width] : widths) {
            const std::string index = std::to_string(column);
            head += "<col min=\"" + index + "\" max=\"" + index + "\" width=\"" + NumberText(width) + "\"";
            // A width of 0 hides the column.
            if (width == 0) head += " hidden=\"1\"";
            head += " customWidth=\"1\"/>";
        }
        head += "</cols>";
    }
    head += "<sheetData>";
    std::string tail = "</sheetData>";
    if (autoFilter_) {
        // The filter covers A1 to the last used cell, and never less than A1.
        tail += "<autoFilter ref=\"A1:" + CellReferenceText(std::max<uint32_t>(lastRow_, 1), std::max<uint32_t>(lastColumn_, 1)) + "\"/>";
    }
    tail += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
    if (!charts_.empty()) {
        // The drawing's relationship id comes from the caller, and charts without one are refused.
        if (drawingId.empty()) throw InvalidOperationException("Worksheet '" + name_ + "' has charts but no drawing part.");
        tail += "<drawing r:id=\"" + drawingId + "\"/>";
    }
    tail += "</worksheet>";
    // The compressed rows go between head and tail; Finish must have run first.
    xml_->WritePart(zip, partName, head, tail);
}

}  // namespace Xlsx
