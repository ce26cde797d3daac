#pragma once
// The pivot cache shared by the pivot tables over one source sheet. The source range is the
// sheet's used range from A1: row 1 holds the field names, the rows below the data. The cache
// watches the sheet's cells as they stream by and keeps, per column, what the cache definition
// needs: whether it holds texts, numbers and blanks, the number range, and the distinct texts
// (compared case-blind, first spelling kept, in order of first occurrence). Memory grows with the
// distinct texts, not with the rows. No records are written: the cache is marked for refresh on
// load, so the application rebuilds it from the sheet.
#include <cstdint>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <deque>
#include <vector>

#include "platform/HashIndex.h"

namespace Xlsx {

class ZipWriter;

class PivotCache {
public:
    // Made by WorkbookWriter::AddPivotCache.
    explicit PivotCache(uint32_t cacheId, std::string sourceSheet);

    static constexpr uint32_t NoItem = UINT32_MAX;

    // What the cache knows about one source column.
    struct Field {
        std::string Name;
        bool HasText = false;
        bool HasNumber = false;
        bool HasBlank = false;
        bool AllIntegers = true;
        double Min = std::numeric_limits<double>::infinity();
        double Max = -std::numeric_limits<double>::infinity();
        // Distinct texts, first spelling, in order of first occurrence (an empty text is one of
        // them); missing cells are one blank item, at BlankItem. Each views a lasting text it was
        // given (see ObserveText) or the cache's own copy.
        std::vector<std::string_view> Items;
        uint32_t BlankItem = NoItem;
    };

    uint32_t CacheId() const { return cacheId_; }
    const std::string& SourceSheet() const { return sourceSheet_; }
    // Called by the source sheet for every cell of a completed row (missing cells are blanks).
    void ObserveText(uint32_t row, uint32_t column, std::string_view text) { ObserveText(row, column, text, TextHash(text)); }
    // The same with `hash` = TextHash(text), worked out beforehand (on another thread). A lasting
    // text outlives the cache, which then keeps a view of it rather than a copy (a million
    // sub-order numbers are a million items).
    void ObserveText(uint32_t row, uint32_t column, std::string_view text, uint32_t hash, bool lasting = false);
    // The case-blind hash under which the cache finds a text among a field's items.
    static uint32_t TextHash(std::string_view text);
    void ObserveNumber(uint32_t row, uint32_t column, double value);
    // Called by the source sheet when a row is completed.
    void ObserveRowEnd(uint32_t row);
    // Called when every row of the source has been observed: the look-up of the items goes (16 MB
    // for a million items). Observing a cell afterwards raises InvalidOperationException.
    void EndSource();

    // The field named `name` (exact match first, then case-blind); raises ArgumentException when
    // the source has no such header.
    uint32_t FieldIndex(const std::string& name) const;
    const std::deque<Field>& Fields() const { return fields_; }
    // Item indexes of field `index` sorted ascending (case-blind), computed once.
    const std::vector<uint32_t>& SortedItems(uint32_t index) const;
    // The last row of the source range (1 when the source holds the header row only).
    uint32_t LastRow() const { return lastRow_; }

    // Writes the cache definition part; the fields flagged in `listItems` (those on an axis of a
    // pivot table) get their items listed; such fields must hold no numbers.
    void WritePart(ZipWriter& zip, const std::string& partName, const std::vector<bool>& listItems) const;

private:
    void RequireSourceOpen() const;
    void AddItem(uint32_t field, std::string_view text, uint32_t hash, bool lasting);
    void AddBlank(uint32_t field);

    uint32_t cacheId_;
    std::string sourceSheet_;
    uint32_t lastRow_ = 0;
    bool sourceEnded_ = false;
    std::deque<Field> fields_;
    // Per field: the indexes into its Items, found by their case-blind hash (a million sub-order
    // numbers are a million items).
    std::vector<HashIndex> itemIndexes_;
    // Per field: the last row that gave it a cell.
    std::vector<uint32_t> lastRowSeen_;
    mutable std::vector<std::vector<uint32_t>> sortedItems_;
    // The copies of the items not given as lasting (a deque never moves them).
    std::deque<std::string> ownTexts_;
};

}  // namespace Xlsx
