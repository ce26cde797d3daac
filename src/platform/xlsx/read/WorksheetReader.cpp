/*
 * Streams one worksheet part and turns it into used rows. Read first loads the sheet's commented
 * cells in sorted order; SheetHandler then follows the sheetData elements. StartRow and StartCell
 * reset the per-row and per-cell state, the value text is gathered, and FinishCell decides whether
 * the cell is used, kept or dropped. FinishRow adds the commented cells and emits the row if
 * anything in it is used. Rows made only of comments are emitted in row order between the sheet's
 * rows, and by Finish at the end. Each emitted row widens the summary's used range.
 */
#include "platform/xlsx/read/WorksheetReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/DateTime.h"
#include "platform/xlsx/read/CellStyleFormats.h"
#include "platform/xlsx/read/RichTextCollector.h"
#include "platform/xlsx/read/SharedStrings.h"
#include "platform/xlsx/read/SheetComments.h"
#include "platform/xlsx/read/XlsxPackage.h"
#include "platform/xlsx/read/XStringEscapes.h"
#include "platform/xlsx/SheetLimits.h"

namespace {

// A bound on the values one row may hold in the XML: far above any real row (a cell holds at most
// 32767 characters), low enough that a forged row cannot exhaust memory.
constexpr uint64_t MaxRowTextBytes = 64ull << 20;

// Days between 1899-12-30 (serial 0 of the 1900 system) and 1904-01-01 (serial 0 of the 1904 system).
constexpr double Date1904Offset = 1462;

// The four whitespace characters of XML.
bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Trims by hand: runs on every cell reference and value, where the library's set search is slow.
std::string_view TrimXmlSpace(std::string_view text) {
    while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The whole text must parse: a leading plus, any surrounding space, trailing text or a value out
// of range for Number gives no value.
template <typename Number>
std::optional<Number> ParseWhole(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> ParseNumber(std::string_view text) {
    // from_chars does not accept a leading plus, so one is dropped here; infinities and NaN are
    // refused after parsing. Example: +1.5E3 gives 1500.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Reads `count` digits at `at` into `value`; false when they are not all digits.
bool ReadDigits(std::string_view text, size_t at, size_t count, int& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// "HH:MM[:SS[.fff]]" at the start of `text`: the time of day in days.
std::optional<double> ParseIsoTime(std::string_view text) {
    int hour = 0, minute = 0, second = 0;
    // Hours and minutes must be two digits each; the seconds and a fraction are optional.
    if (!ReadDigits(text, 0, 2, hour) || text.size() < 5 || text[2] != ':' || !ReadDigits(text, 3, 2, minute)) {
        return std::nullopt;
    }
    double fraction = 0;
    size_t at = 5;
    if (at < text.size() && text[at] == ':') {
        if (!ReadDigits(text, at + 1, 2, second)) return std::nullopt;
        at += 3;
        if (at < text.size() && text[at] == '.') {
            const size_t digits = text.find_first_not_of("0123456789", at + 1);
            const std::optional<double> parsed = ParseNumber(text.substr(at, digits - at));
            if (!parsed) return std::nullopt;
            fraction = *parsed;
            at = digits == std::string_view::npos ? text.size() : digits;
        }
    }
    // Only a trailing Z may follow; an offset such as +01:00 makes the text unreadable.
    if (at < text.size() && text.substr(at) != "Z") return std::nullopt;
    // Example: 13:30:15.5Z gives (48600 + 15 + 0.5) / 86400, about 0.5627 days. An hour of 24 or a
    // second of 60 is refused.
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return (hour * 3600 + minute * 60 + second + fraction) / 86400.0;
}

// The 1900-system serial of an ISO 8601 date, date-time or time of day (the value of a t="d" cell).
std::optional<double> IsoToSerial(std::string_view text) {
    // A colon as the third character marks a bare time of day, whose serial lies below 1.
    if (text.size() >= 3 && text[2] == ':') return ParseIsoTime(text);
    int year = 0, month = 0, day = 0;
    if (text.size() < 10 || !ReadDigits(text, 0, 4, year) || text[4] != '-' || !ReadDigits(text, 5, 2, month) ||
        text[7] != '-' || !ReadDigits(text, 8, 2, day)) {
        return std::nullopt;
    }
    const std::optional<DateTime> date = DateTime::FromParts(year, month, day);
    if (!date) return std::nullopt;
    double time = 0;
    if (text.size() > 10) {
        // The date and the time are joined by a T or a space; nothing else may follow the date.
        if (text[10] != 'T' && text[10] != ' ') return std::nullopt;
        const std::optional<double> parsed = ParseIsoTime(text.substr(11));
        if (!parsed) return std::nullopt;
        time = *parsed;
    }
    // ToOADate gives the 1900-system serial, to which the time of day is added.
    return date->ToOADate() + time;
}

// A cell used only by its comment.
SheetCell BlankCell(uint32_t column) {
    SheetCell cell;
    cell.Column = column;
    return cell;
}

// The nested flags inSheetData_, inRow_ and inCell_ say where the parser stands, and each level is
// entered only from the one above it. row_ is reused for every row the handler emits.
class SheetHandler : public XmlParser::Handler {
public:
    SheetHandler(const WorksheetReader::WorkbookWriter& workbook, const std::string& sheetName,
                 std::vector<CellReference> comments, const ColumnSelection& columns,
                 const WorksheetReader::RowHandler& onRow)
        : workbook_(workbook), sheetName_(sheetName), comments_(std::move(comments)), columns_(columns),
          onRow_(onRow) {}

    void StartElement(const XmlParser::Element& element) override {
        const std::string_view name = element.LocalName;
        // Inside a cell, every element goes to StartInCell first, so an element named row or c
        // within a cell is never taken for a row or a cell.
        if (inCell_) {
            StartInCell(name);
        } else if (name == "c" && inRow_) {
            StartCell(element);
        } else if (name == "row" && inSheetData_) {
            StartRow(element.Attribute("r"));
        } else if (name == "sheetData") {
            inSheetData_ = true;
        }
    }

    void EndElement(std::string_view name) override {
        if (inCell_) {
            if (name == "c") {
                FinishCell();
            } else if (name == "v") {
                inValue_ = false;
            } else if (name == "is") {
                inInline_ = false;
            } else if (inInline_) {
                inlineText_.EndElement(name);
            }
        } else if (name == "row" && inRow_) {
            FinishRow();
        } else if (name == "sheetData") {
            inSheetData_ = false;
        }
    }

    // The count covers only text inside v or is, and it restarts with each row.
    void Characters(std::string_view text) override {
        if (!inValue_ && !inInline_) return;
        rowTextBytes_ += text.size();
        if (rowTextBytes_ > MaxRowTextBytes) {
            Fail("row " + std::to_string(row_.Number) + " holds more than " + std::to_string(MaxRowTextBytes >> 20) +
                 " MB of values");
        }
        if (inValue_) {
            value_.append(text);
        } else {
            inlineText_.Characters(text);
        }
    }

    // Hands out the rows that exist only in comments below the last row of the sheet data.
    SheetSummary Finish() {
        // A limit above the last row flushes every comment row still pending.
        FlushCommentRowsBefore(Xlsx::MaxRows + 1);
        return summary_;
    }

private:
    [[noreturn]] void Fail(const std::string& reason) const {
        throw workbook_.Package.Damaged("in the sheet \"" + sheetName_ + "\", " + reason);
    }

    std::string CellName() const { return CellReference{row_.Number, cellColumn_}.ToString(); }

    void StartRow(std::optional<std::string_view> reference) {
        if (inRow_) Fail("a row starts inside row " + std::to_string(row_.Number));
        // A row without r follows the previous one: after row 3 it is row 4, and a first row
        // without r is row 1.
        uint32_t number = lastRowNumber_ + 1;
        if (reference) {
            const std::optional<uint32_t> parsed = ParseWhole<uint32_t>(TrimXmlSpace(*reference));
            if (!parsed || *parsed == 0 || *parsed > Xlsx::MaxRows) {
                Fail("the row number \"" + std::string(*reference) + "\" lies outside 1 to 1048576");
            }
            number = *parsed;
        }
        // Reached only when a row without r follows row 1048576.
        if (number > Xlsx::MaxRows) Fail("a row follows row 1048576, the last row a sheet can have");
        // Equal numbers fail too, so a row number is never repeated.
        if (number <= lastRowNumber_) {
            Fail("row " + std::to_string(number) + " comes after row " + std::to_string(lastRowNumber_) +
                 "; rows must be in ascending order");
        }
        // Comment-only rows above this one go out first, which keeps the emitted rows in ascending
        // order.
        FlushCommentRowsBefore(number);
        lastRowNumber_ = number;
        row_.Number = number;
        row_.Cells.clear();
        rowCommentsBegin_ = nextComment_;
        while (nextComment_ < comments_.size() && comments_[nextComment_].Row == number) ++nextComment_;
        lastColumn_ = 0;
        rowTextBytes_ = 0;
        rowUsed_ = false;
        inRow_ = true;
    }

    void StartCell(const XmlParser::Element& element) {
        if (const std::optional<std::string_view> reference = element.Attribute("r")) {
            const std::optional<CellReference> cell = CellReference::Parse(TrimXmlSpace(*reference));
            if (!cell) {
                Fail("the cell reference \"" + std::string(*reference) +
                     "\" is not a cell within A1:XFD1048576");
            }
            if (cell->Row != row_.Number) {
                Fail("the cell " + cell->ToString() + " stands in row " + std::to_string(row_.Number));
            }
            cellColumn_ = cell->Column;
        } else {
            // A cell without r follows the previous cell of the row, whether or not that cell had
            // r: after C5 it is D5.
            cellColumn_ = lastColumn_ + 1;
            if (cellColumn_ > Xlsx::MaxColumns) {
                Fail("row " + std::to_string(row_.Number) + " has more than 16384 cells");
            }
        }
        lastColumn_ = cellColumn_;
        // A cell without t is a number; an s that does not parse falls back to style 0.
        cellType_ = element.Attribute("t").value_or("n");
        cellStyle_ = ParseWhole<uint32_t>(element.Attribute("s").value_or("0")).value_or(0);
        hasFormula_ = false;
        hasValue_ = false;
        hasInline_ = false;
        // The value text accumulates across Characters calls, so it is cleared for each cell.
        value_.clear();
        inCell_ = true;
    }

    void StartInCell(std::string_view name) {
        // Inside an inline string, every element goes to the collector, so the string's own
        // elements are not taken for v or f.
        if (inInline_) {
            inlineText_.StartElement(name);
        } else if (name == "v") {
            inValue_ = true;
            hasValue_ = true;
        } else if (name == "f") {
            hasFormula_ = true;
        } else if (name == "is") {
            inInline_ = true;
            hasInline_ = true;
            inlineText_.Begin();
        }
    }

    bool IsCommented(uint32_t column) const {
        // Scans only the current row's slice of the comment list.
        for (size_t i = rowCommentsBegin_; i < nextComment_; ++i) {
            if (comments_[i].Column == column) return true;
        }
        return false;
    }

    void SetNumber(SheetCell& cell, double value) const {
        switch (workbook_.Styles.KindOf(cellStyle_)) {
        case NumberFormatKind::Number:
            cell.Kind = SheetCell::ValueKind::Number;
            cell.Number = value;
            break;
        case NumberFormatKind::Date:
            cell.Kind = SheetCell::ValueKind::Date;
            // A Date cell holds a 1900-system serial, so a serial from a 1904 workbook is moved up
            // by 1462 days: 100 becomes 1562. Numbers and durations stay as read.
            cell.Number = workbook_.Date1904 ? value + Date1904Offset : value;
            break;
        case NumberFormatKind::Duration:
            cell.Kind = SheetCell::ValueKind::Duration;
            cell.Number = value;
            break;
        }
    }

    void SetUnreadable(SheetCell& cell, const std::string& reason) const {
        cell.Kind = SheetCell::ValueKind::Unreadable;
        // The message names the cell and the sheet, since SheetRow::Text throws it as it stands.
        cell.Content = "Cell " + CellName() + " of the sheet \"" + sheetName_ + "\" " + reason + ".";
    }

    // Fills `cell` from the cell element just read; false when the element holds no value.
    bool ReadValue(SheetCell& cell) const {
        // The text types use value_ untrimmed; every other type uses the trimmed value and counts
        // as having no value when that is empty.
        const std::string_view trimmed = TrimXmlSpace(value_);
        if (cellType_ == "inlineStr") {
            if (!hasInline_ && !hasValue_) return false;
            cell.Kind = SheetCell::ValueKind::Text;
            // An <is> element wins over a <v>, whose text is then used as it stands.
            cell.Content = hasInline_ ? inlineText_.Text() : value_;
            return true;
        }
        if (cellType_ == "str") {
            if (!hasValue_) return false;
            cell.Kind = SheetCell::ValueKind::Text;
            // The v text is decoded from its _xHHHH_ escapes.
            cell.Content = DecodeXString(value_);
            return true;
        }
        if (!hasValue_ || trimmed.empty()) return false;
        if (cellType_ == "s") {
            const std::optional<size_t> index = ParseWhole<size_t>(trimmed);
            // A bad or out-of-range index fails the whole read, unlike an unreadable number, which
            // only marks its own cell.
            if (!index || *index >= workbook_.Strings.Count()) {
                Fail("the cell " + CellName() + " refers to shared string number " + std::string(trimmed) +
                     ", but the workbook has " + std::to_string(workbook_.Strings.Count()) +
                     " shared strings (numbered from 0)");
            }
            cell.Kind = SheetCell::ValueKind::Text;
            // The text is not copied; it points into the shared string table.
            cell.SharedText = workbook_.Strings.At(*index);
        } else if (cellType_ == "b") {
            cell.Kind = SheetCell::ValueKind::Boolean;
            // Only 1 or true is true; any other value reads as false.
            cell.Boolean = trimmed == "1" || trimmed == "true";
        } else if (cellType_ == "e") {
            cell.Kind = SheetCell::ValueKind::Error;
            cell.Content = trimmed;
        } else if (cellType_ == "d") {
            const std::optional<double> serial = IsoToSerial(trimmed);
            if (!serial) {
                SetUnreadable(cell, "holds the date \"" + std::string(trimmed) + "\", which cannot be read");
            } else {
                // A calendar date contains a dash. In a 1904 workbook it is moved back by 1462
                // days here, so that SetNumber's shift for a date style restores the 1900-system
                // serial. A bare time is left as it is.
                const bool calendarDate = trimmed.find('-') != std::string_view::npos;
                SetNumber(cell, workbook_.Date1904 && calendarDate ? *serial - Date1904Offset : *serial);
            }
        } else {
            // Type n, and any type not handled above, is read as a number.
            const std::optional<double> number = ParseNumber(trimmed);
            if (!number) {
                SetUnreadable(cell, "holds \"" + std::string(trimmed) + "\", which is not a number");
            } else {
                SetNumber(cell, *number);
            }
        }
        return true;
    }

    void FinishCell() {
        inCell_ = false;
        inValue_ = false;
        inInline_ = false;
        SheetCell cell;
        cell.Column = cellColumn_;
        const bool hasValue = ReadValue(cell);
        // A formula without a cached value is marked unreadable rather than dropped.
        if (hasFormula_ && !hasValue) {
            SetUnreadable(cell, "holds a formula whose result was not saved with the workbook");
        }
        // A formula cell is always used. A cell with a value is used unless its text is empty, so
        // a cell holding an empty shared string counts as unused.
        const bool used = hasFormula_ || (hasValue && !(cell.Kind == SheetCell::ValueKind::Text && cell.TextValue().empty()));
        // An unused cell still stands when it is commented: without a value it stays Blank, and
        // with an empty text value it stays Text with empty text.
        if (!used && !IsCommented(cellColumn_)) return;
        // The used range counts the cell even when its column is not selected.
        MarkUsed(cellColumn_);
        if (columns_.Includes(cellColumn_)) Keep(std::move(cell));
    }

    void MarkUsed(uint32_t column) {
        if (!rowUsed_) {
            rowUsed_ = true;
            // rowFirstColumn_ and rowLastColumn_ bound the columns used in this row, selected or
            // not.
            rowFirstColumn_ = rowLastColumn_ = column;
        } else {
            rowFirstColumn_ = std::min(rowFirstColumn_, column);
            rowLastColumn_ = std::max(rowLastColumn_, column);
        }
    }

    // Places a cell of a selected column, counting its text against the sheet's bound.
    void Keep(SheetCell cell) {
        // Shared text is counted each time a cell keeps it, even though it is not copied, so the
        // bound applies to the text handed out.
        handedOutTextBytes_ += cell.Content.size() + cell.SharedText.size();
        if (handedOutTextBytes_ > WorksheetReader::MaxSheetTextBytes) {
            throw workbook_.Package.TooLarge("the sheet \"" + sheetName_ + "\" holds more than " +
                                             std::to_string(WorksheetReader::MaxSheetTextBytes >> 20) +
                                             " MB of text in the columns read");
        }
        Place(std::move(cell));
    }

    // Adds a cell to the row, keeping the cells in column order; of two cells in one column the
    // later one counts, so a row never holds more cells than a sheet has columns.
    void Place(SheetCell cell) {
        // Cells usually arrive in ascending order and are appended; otherwise a binary search
        // finds their slot.
        if (row_.Cells.empty() || row_.Cells.back().Column < cell.Column) {
            row_.Cells.push_back(std::move(cell));
            return;
        }
        const auto at = std::lower_bound(row_.Cells.begin(), row_.Cells.end(), cell.Column,
                                         [](const SheetCell& c, uint32_t column) { return c.Column < column; });
        if (at != row_.Cells.end() && at->Column == cell.Column) {
            *at = std::move(cell);
        } else {
            row_.Cells.insert(at, std::move(cell));
        }
    }

    void FinishRow() {
        inRow_ = false;
        // Commented cells that held a value were placed by FinishCell; the others are added here
        // as blanks. Every commented column counts as used, so a row with only commented empty
        // cells is still emitted.
        for (size_t i = rowCommentsBegin_; i < nextComment_; ++i) {
            const uint32_t column = comments_[i].Column;
            MarkUsed(column);
            if (columns_.Includes(column) && row_.Find(column) == nullptr) Place(BlankCell(column));
        }
        // A row with no used cell is neither handed out nor counted.
        if (rowUsed_) Emit();
    }

    // Rows that hold nothing but commented cells, above row `limit`.
    void FlushCommentRowsBefore(uint32_t limit) {
        while (nextComment_ < comments_.size() && comments_[nextComment_].Row < limit) {
            // The comments are sorted and unique, so the cells are pushed in column order without
            // Place.
            row_.Number = comments_[nextComment_].Row;
            row_.Cells.clear();
            rowUsed_ = false;
            for (; nextComment_ < comments_.size() && comments_[nextComment_].Row == row_.Number; ++nextComment_) {
                const uint32_t column = comments_[nextComment_].Column;
                MarkUsed(column);
                if (columns_.Includes(column)) row_.Cells.push_back(BlankCell(column));
            }
            // Such a row always has at least one comment, so it is always used.
            Emit();
        }
    }

    void Emit() {
        const CellReference left{row_.Number, rowFirstColumn_};
        const CellReference right{row_.Number, rowLastColumn_};
        // Rows arrive in ascending order, so the first row sets the top and each later row sets
        // the bottom, while the columns widen: row 2 using B to D and row 5 using A to C give
        // A2:D5.
        if (!summary_.UsedRange) {
            summary_.UsedRange = SheetSummary::Range{left, right};
        } else {
            SheetSummary::Range& range = *summary_.UsedRange;
            range.TopLeft.Column = std::min(range.TopLeft.Column, left.Column);
            range.BottomRight = CellReference{row_.Number, std::max(range.BottomRight.Column, right.Column)};
        }
        ++summary_.UsedRowCount;
        onRow_(row_);
    }

    const WorksheetReader::WorkbookWriter& workbook_;
    const std::string& sheetName_;
    // Sorted by row, then column, with each cell once; consumed from the front through
    // nextComment_.
    const std::vector<CellReference> comments_;
    const ColumnSelection& columns_;
    const WorksheetReader::RowHandler& onRow_;
    SheetSummary summary_;

    size_t nextComment_ = 0;       // the first comment below the current row
    size_t rowCommentsBegin_ = 0;  // the current row's comments are [rowCommentsBegin_, nextComment_)
    bool inSheetData_ = false;
    bool inRow_ = false;
    // The number of the last row started; every new row must lie above it.
    uint32_t lastRowNumber_ = 0;
    SheetRow row_;
    // The column of the previous cell in this row, 0 at the start of a row, so a first cell
    // without r is column A.
    uint32_t lastColumn_ = 0;
    uint64_t rowTextBytes_ = 0;  // values and inline text read in this row, bounded
    bool rowUsed_ = false;       // whether the row has a used cell, selected or not
    uint32_t rowFirstColumn_ = 0;  // the used cells' columns, when rowUsed_
    uint32_t rowLastColumn_ = 0;
    uint64_t handedOutTextBytes_ = 0;  // text of the cells kept in rows so far, bounded

    bool inCell_ = false;
    uint32_t cellColumn_ = 0;
    // The cell's t attribute, or n when it is absent.
    std::string cellType_;
    // An index into the workbook's cell styles; KindOf treats an unknown index as a plain number.
    uint32_t cellStyle_ = 0;
    bool hasFormula_ = false;
    bool hasValue_ = false;
    bool hasInline_ = false;
    bool inValue_ = false;
    bool inInline_ = false;
    // The text of the cell's v element, gathered across Characters calls.
    std::string value_;
    RichTextCollector inlineText_;
};

}  // namespace

SheetSummary WorksheetReader::Read(const WorkbookWriter& workbook, const std::string& sheetName, const std::string& partName,
                               const ColumnSelection& columns, const RowHandler& onRow) {
    // The comments are read before the sheet so that the handler can merge them row by row.
    SheetHandler handler(workbook, sheetName, SheetComments::Read(workbook.Package, partName), columns, onRow);
    // Sheet elements are known by their local names; skipping namespace resolution saves a good
    // part of the parsing time of large sheets.
    workbook.Package.ParsePart(partName, MaxPartBytes, handler, XmlParser::Namespaces::PrefixOnly);
    // Finish must run after the parse to emit the comment rows below the sheet's last row.
    return handler.Finish();
}
