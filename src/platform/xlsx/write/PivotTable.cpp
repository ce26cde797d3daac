/*
 * Writes the pivotTableDefinition part of one pivot table: it checks the fields named by the table
 * against its cache, works out which axis each cache field is on, and appends the XML sections in
 * the order pivotFields, rowFields/rowItems, colFields/colItems, pageFields, dataFields and style
 * info. AxesOf is computed once in WritePart and feeds the field and axis writers; item lists come
 * from the cache's sorted items, so the cache must have its items ready before WritePart. Long
 * item lists are offered to the zip as they grow, and the rest is written at the end.
 */
#include "platform/xlsx/write/PivotTable.h"

#include <algorithm>

#include "platform/Error.h"
#include "platform/xlsx/ColumnLetters.h"
#include "platform/xlsx/write/CaseBlindText.h"
#include "platform/xlsx/write/PivotCache.h"
#include "platform/xlsx/write/Styles.h"
#include "platform/xlsx/write/WorksheetWriter.h"
#include "platform/xlsx/write/XmlEscape.h"
#include "platform/xlsx/write/XmlWriter.h"
#include "platform/xlsx/write/ZipWriter.h"

namespace Xlsx {
// The table keeps a reference to `cache`, which must outlive it.
PivotTable::PivotTable(std::string name, uint32_t anchorRow, uint32_t anchorColumn, PivotCache& cache)
    : name_(std::move(name)), anchorRow_(anchorRow), anchorColumn_(anchorColumn), cache_(cache) {}

void PivotTable::AddReportFilter(const std::string& sourceField) { reportFilters_.push_back(sourceField); }

void PivotTable::AddRowField(const std::string& sourceField, const PivotRowFieldOptions& options) {
    rowFields_.push_back({sourceField, options});
}

void PivotTable::AddDataField(const std::string& sourceField, PivotFunction function, const std::string& numberFormat,
                              const std::string& displayName) {
    // An empty display name falls back to the source field name; clashes with field names are
    // handled only when the part is written.
    dataFields_.push_back({sourceField, function, numberFormat, displayName.empty() ? sourceField : displayName});
}

void PivotTable::SetStyle(const std::string& styleName) { style_ = styleName; }

void PivotTable::SetGrandTotals(bool rows, bool columns) {
    rowGrandTotals_ = rows;
    columnGrandTotals_ = columns;
}

void PivotTable::SetAutoFormatting(bool on) { autoFormatting_ = on; }

// Report filters and row fields share one `onAxis` flag per cache field, so a field listed twice,
// on one axis or on both, raises; data fields are not flagged and may reuse an axis field.
void PivotTable::Validate() const {
    std::vector<bool> onAxis(cache_.Fields().size(), false);
    const auto placeOnAxis = [&](const std::string& name) {
        const uint32_t index = cache_.FieldIndex(name);
        if (onAxis[index]) {
            throw ArgumentException("Pivot table '" + name_ + "' places the field '" + name + "' on more than one axis.");
        }
        if (cache_.Fields()[index].HasNumber) {
            throw ArgumentException("Pivot table '" + name_ + "' cannot place the field '" + name +
                                    "' on an axis: it holds numbers, and axis fields must hold texts.");
        }
        onAxis[index] = true;
    };
    for (const std::string& field : reportFilters_) placeOnAxis(field);
    for (const RowField& field : rowFields_) placeOnAxis(field.SourceField);
    // The index is discarded: the call is made only for what FieldIndex does with a name the cache
    // lacks.
    for (const DataField& field : dataFields_) cache_.FieldIndex(field.SourceField);
}

void PivotTable::MarkAxisFields(std::vector<bool>& axisFields) const {
    for (const std::string& field : reportFilters_) axisFields[cache_.FieldIndex(field)] = true;
    for (const RowField& field : rowFields_) axisFields[cache_.FieldIndex(field.SourceField)] = true;
}

namespace {

// Which axis each cache field of a table is on: the row fields (outermost first), the report
// filters, and the fields that feed data fields.
struct FieldAxes {
    // Indexed by cache field; null for fields that are not row fields, otherwise pointing into the
    // table's `rowFields_`, so valid only while that vector is left unchanged.
    std::vector<const PivotTable::RowField*> RowFieldOf;
    std::vector<bool> PageField;
    std::vector<bool> DataField;
    // Cache field indexes in the order the row fields and filters were added; the first row index
    // is the outermost field.
    std::vector<uint32_t> RowIndexes;
    std::vector<uint32_t> PageIndexes;
};

FieldAxes AxesOf(const PivotTable& table) {
    const PivotCache& cache = table.Cache();
    const size_t fieldCount = cache.Fields().size();
    FieldAxes axes{std::vector<const PivotTable::RowField*>(fieldCount, nullptr), std::vector<bool>(fieldCount, false),
                   std::vector<bool>(fieldCount, false), {}, {}};
    for (const PivotTable::RowField& field : table.RowFields()) {
        axes.RowIndexes.push_back(cache.FieldIndex(field.SourceField));
        // A field given twice would keep only its last entry here; Validate rejects that case.
        axes.RowFieldOf[axes.RowIndexes.back()] = &field;
    }
    for (const std::string& field : table.ReportFilters()) {
        axes.PageIndexes.push_back(cache.FieldIndex(field));
        axes.PageField[axes.PageIndexes.back()] = true;
    }
    for (const PivotTable::DataField& field : table.DataFields()) axes.DataField[cache.FieldIndex(field.SourceField)] = true;
    return axes;
}

// <pivotFields>: one per cache field, with the sorted items of those on an axis.
void AppendPivotFields(ZipWriter& zip, std::string& xml, const PivotCache& cache, const FieldAxes& axes) {
    const uint32_t fieldCount = static_cast<uint32_t>(cache.Fields().size());
    xml += "<pivotFields count=\"" + std::to_string(fieldCount) + "\">";
    for (uint32_t index = 0; index < fieldCount; ++index) {
        const PivotTable::RowField* row = axes.RowFieldOf[index];
        xml += "<pivotField";
        if (row) xml += " axis=\"axisRow\"";
        if (axes.PageField[index]) xml += " axis=\"axisPage\"";
        if (axes.DataField[index]) xml += " dataField=\"1\"";
        xml += " showAll=\"0\"";
        // Fields off both axes, including those feeding only data fields, are written self-closed
        // with no item list.
        if (!row && !axes.PageField[index]) {
            xml += "/>";
            continue;
        }
        const bool countSubtotal = row && row->Options.Subtotal == PivotSubtotal::Count;
        if (row && row->Options.SortAscending) xml += " sortType=\"ascending\"";
        // With the count subtotal the default subtotal is switched off and a countA one switched
        // on, matching the countA item written after the items.
        if (countSubtotal) xml += " defaultSubtotal=\"0\" countASubtotal=\"1\"";
        const std::vector<uint32_t>& items = cache.SortedItems(index);
        // One more than the cache items, for the closing subtotal item; three items give
        // count="4".
        xml += "><items count=\"" + std::to_string(items.size() + 1) + "\">";
        // A collapsed field marks every item with sd="0", hiding its details.
        const char* itemHead = row && row->Options.Collapsed ? "<item sd=\"0\" x=\"" : "<item x=\"";
        for (uint32_t item : items) {
            xml += itemHead;
            xml += std::to_string(item);
            xml += "\"/>";
            // Offered after each item, since a field's items can run to very many.
            zip.WriteWhenLarge(xml);
        }
        xml += countSubtotal ? "<item t=\"countA\"/>" : "<item t=\"default\"/>";
        xml += "</items></pivotField>";
    }
    xml += "</pivotFields>";
}

// <rowFields> and <rowItems>: the row fields, and one row per item of the outermost one.
void AppendRowAxis(ZipWriter& zip, std::string& xml, const std::vector<uint32_t>& rowIndexes,
                   const std::vector<uint32_t>* outerItems, bool grandTotals) {
    if (rowIndexes.empty()) return;
    xml += "<rowFields count=\"" + std::to_string(rowIndexes.size()) + "\">";
    for (uint32_t index : rowIndexes) xml += "<field x=\"" + std::to_string(index) + "\"/>";
    xml += "</rowFields>";
    // Reached only with a non-null `outerItems`, which WritePart supplies whenever there are row
    // fields; with no items and no grand totals, the rowItems element is left out.
    if (outerItems->size() + (grandTotals ? 1 : 0) == 0) return;
    const size_t itemCount = outerItems->size();
    xml += "<rowItems count=\"" + std::to_string(itemCount + (grandTotals ? 1 : 0)) + "\">";
    for (size_t position = 0; position < itemCount; ++position) {
        // Each row refers to its position in the outer field's item list, which is the sorted
        // order written in pivotFields; the first omits v, meaning 0. Three items with grand
        // totals give <x/>, v="1", v="2", then the grand row, count 4.
        xml += position == 0 ? "<i><x/></i>" : "<i><x v=\"" + std::to_string(position) + "\"/></i>";
        zip.WriteWhenLarge(xml);
    }
    if (grandTotals) xml += "<i t=\"grand\"><x/></i>";
    xml += "</rowItems>";
}

// <colFields> and <colItems>. Several data fields stand side by side: the values pseudo-field (-2)
// on the column axis.
void AppendColumnAxis(std::string& xml, size_t dataFieldCount) {
    // Three data fields give colItems count 3: <i><x/></i>, then i="1" with v="1" and i="2" with
    // v="2"; zero or one data field writes a single empty item.
    if (dataFieldCount > 1) {
        xml += "<colFields count=\"1\"><field x=\"-2\"/></colFields>";
        xml += "<colItems count=\"" + std::to_string(dataFieldCount) + "\"><i><x/></i>";
        for (size_t k = 1; k < dataFieldCount; ++k) {
            xml += "<i i=\"" + std::to_string(k) + "\"><x v=\"" + std::to_string(k) + "\"/></i>";
        }
        xml += "</colItems>";
    } else {
        xml += "<colItems count=\"1\"><i/></colItems>";
    }
}

// <pageFields>: the report filters, none with an item selected.
void AppendPageFields(std::string& xml, const std::vector<uint32_t>& pageIndexes) {
    if (pageIndexes.empty()) return;
    xml += "<pageFields count=\"" + std::to_string(pageIndexes.size()) + "\">";
    // hier="-1" marks a filter that is not on an OLAP hierarchy.
    for (uint32_t index : pageIndexes) xml += "<pageField fld=\"" + std::to_string(index) + "\" hier=\"-1\"/>";
    xml += "</pageFields>";
}

// <dataFields>, their number formats added to `styles`.
void AppendDataFields(std::string& xml, const PivotTable& table, Styles& styles) {
    const std::vector<PivotTable::DataField>& dataFields = table.DataFields();
    if (dataFields.empty()) return;
    const auto& fields = table.Cache().Fields();
    xml += "<dataFields count=\"" + std::to_string(dataFields.size()) + "\">";
    for (const PivotTable::DataField& field : dataFields) {
        // Applications refuse a data field named like a source field; a trailing space keeps
        // the name's look and makes it distinct.
        std::string name = field.DisplayName;
        // Spaces are added until the name differs, ignoring case, from every source field name:
        // "Sales" beside a field "sales" becomes "Sales ", and becomes "Sales  " if "Sales " is a
        // field too.
        while (std::any_of(fields.begin(), fields.end(),
                           [&](const PivotCache::Field& source) { return CaseBlindText::Equal(source.Name, name); })) {
            name += ' ';
        }
        xml += "<dataField name=\"";
        XmlEscape::AppendAttribute(xml, name);
        xml += "\" fld=\"" + std::to_string(table.Cache().FieldIndex(field.SourceField)) + "\"";
        // No subtotal attribute means a sum, which covers PivotFunction::Sum.
        if (field.Function == PivotFunction::Count) xml += " subtotal=\"count\"";
        xml += " baseField=\"0\" baseItem=\"0\"";
        // An id of 0 is not written, so the data field keeps the default format.
        if (const uint32_t format = styles.NumberFormatId(field.NumberFormat); format != 0) {
            xml += " numFmtId=\"" + std::to_string(format) + "\"";
        }
        xml += "/>";
    }
    xml += "</dataFields>";
}

}  // namespace

void PivotTable::WritePart(ZipWriter& zip, const std::string& partName, Styles& styles) const {
    const FieldAxes axes = AxesOf(*this);

    // The body starts below the report filters and one blank row. Its size is that of the layout
    // with the outer row field's items (the application recomputes it on refresh).
    const uint32_t pageCount = static_cast<uint32_t>(axes.PageIndexes.size());
    // Filters stack above the body with one blank row below them: anchor row 3 with two filters
    // puts the body at row 5 + 1 = 6.
    const uint32_t bodyTop = anchorRow_ + (pageCount > 0 ? pageCount + 1 : 0);
    const std::vector<uint32_t>* outerItems =
        axes.RowIndexes.empty() ? nullptr : &cache_.SortedItems(axes.RowIndexes.front());
    // One header row, one row per outer item (one data row when there are no row fields) and a
    // grand total row: five items with grand totals give 1 + 5 + 1 = 7 rows.
    const uint32_t bodyRows = 1 + (outerItems ? static_cast<uint32_t>(outerItems->size()) : 1) + (rowGrandTotals_ ? 1 : 0);
    // A label column when there are row fields, plus one column per data field and never fewer
    // than one.
    const uint32_t bodyColumns =
        (axes.RowIndexes.empty() ? 0 : 1) + std::max<uint32_t>(1, static_cast<uint32_t>(dataFields_.size()));

    zip.BeginEntry(partName);
    std::string xml =
        std::string(XmlWriter::Declaration) +
        "<pivotTableDefinition xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" name=\"";
    XmlEscape::AppendAttribute(xml, name_);
    xml += "\" cacheId=\"" + std::to_string(cache_.CacheId()) +
           "\" dataCaption=\"Values\" applyNumberFormats=\"0\" applyBorderFormats=\"0\" applyFontFormats=\"0\" "
           "applyPatternFormats=\"0\" applyAlignmentFormats=\"0\" applyWidthHeightFormats=\"1\" updatedVersion=\"6\" "
           "minRefreshableVersion=\"3\" createdVersion=\"6\" useAutoFormatting=\"" +
           std::string(autoFormatting_ ? "1" : "0") +
           "\" itemPrintTitles=\"1\" indent=\"0\" outline=\"1\" outlineData=\"1\" multipleFieldFilters=\"0\" "
           "rowGrandTotals=\"" + (rowGrandTotals_ ? "1" : "0") + "\" colGrandTotals=\"" + (columnGrandTotals_ ? "1" : "0") + "\">";
    // The far corner is clamped to the sheet's last row and column, so a table near the edge still
    // gets a valid range.
    xml += "<location ref=\"" + CellReferenceText(bodyTop, anchorColumn_) + ":" +
           CellReferenceText(std::min(bodyTop + bodyRows - 1, MaxRows),
                             std::min(anchorColumn_ + bodyColumns - 1, MaxColumns)) +
           "\" firstHeaderRow=\"0\" firstDataRow=\"1\" firstDataCol=\"1\"";
    // All filters sit in one column, hence colPageCount is 1.
    if (pageCount > 0) xml += " rowPageCount=\"" + std::to_string(pageCount) + "\" colPageCount=\"1\"";
    xml += "/>";

    AppendPivotFields(zip, xml, cache_, axes);
    AppendRowAxis(zip, xml, axes.RowIndexes, outerItems, rowGrandTotals_);
    AppendColumnAxis(xml, dataFields_.size());
    AppendPageFields(xml, axes.PageIndexes);
    AppendDataFields(xml, *this, styles);
    xml += "<pivotTableStyleInfo name=\"";
    XmlEscape::AppendAttribute(xml, style_);
    xml += "\" showRowHeaders=\"1\" showColHeaders=\"1\" showRowStripes=\"0\" showColStripes=\"0\" showLastColumn=\"1\"/>"
           "</pivotTableDefinition>";
    // What the section writers left in `xml` is written here before the entry is closed.
    zip.Write(xml);
    zip.EndEntry();
}

}  // namespace Xlsx
