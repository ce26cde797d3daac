/*
 * Collects what a pivot cache definition needs while a source sheet streams by, and then writes
 * the definition. Cells in row 1 create and name the fields. Later cells go to ObserveText, which
 * adds distinct texts through a per-field HashIndex, or to ObserveNumber, which tracks types and
 * the number range. ObserveRowEnd turns the cells missing from a row, and rows skipped entirely,
 * into blank items. EndSource frees the indexes and bars further observation, after which
 * FieldIndex, SortedItems and WritePart read the collected fields.
 */
#include "platform/xlsx/write/PivotCache.h"

#include <algorithm>
#include <cmath>

#include "platform/Error.h"
#include "platform/TaskPool.h"
#include "platform/xlsx/ColumnLetters.h"
#include "platform/xlsx/write/CaseBlindSort.h"
#include "platform/xlsx/write/CaseBlindText.h"
#include "platform/xlsx/write/NumberText.h"
#include "platform/xlsx/write/XmlEscape.h"
#include "platform/xlsx/write/XmlWriter.h"
#include "platform/xlsx/write/ZipWriter.h"

namespace Xlsx {

// The case-blind hash, its bits mixed so that the low ones alone spread similar texts well.
uint32_t PivotCache::TextHash(std::string_view text) {
    // Two xor-shifts around a multiplication carry the high bits of the 64-bit hash into the low
    // 32 bits that are kept.
    uint64_t hash = CaseBlindText::Hash(text);
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return static_cast<uint32_t>(hash);
}

PivotCache::PivotCache(uint32_t cacheId, std::string sourceSheet)
    : cacheId_(cacheId), sourceSheet_(std::move(sourceSheet)) {}

void PivotCache::ObserveText(uint32_t row, uint32_t column, std::string_view text, uint32_t hash, bool lasting) {
    RequireSourceOpen();
    // The header row names the fields. A cell in column 5 creates fields 1 to 5 if they are
    // missing, so header-less columns to its left get an empty name. The three per-field
    // containers grow together to keep their indexes aligned.
    if (row == 1) {
        while (fields_.size() < column) {
            fields_.emplace_back();
            itemIndexes_.emplace_back();
            lastRowSeen_.push_back(0);
        }
        fields_[column - 1].Name.assign(text);
        return;
    }
    // Cells to the right of the last header column lie outside the source range and are ignored.
    if (column > fields_.size()) return;
    // Recording the row lets ObserveRowEnd tell which fields had no cell in it.
    lastRowSeen_[column - 1] = row;
    fields_[column - 1].HasText = true;
    AddItem(column - 1, text, hash, lasting);
}

void PivotCache::ObserveNumber(uint32_t row, uint32_t column, double value) {
    RequireSourceOpen();
    if (row == 1) {
        // A number in the header becomes the field name in its text form: 12.5 gives "12.5".
        ObserveText(row, column, NumberText(value));
        return;
    }
    if (column > fields_.size()) return;
    Field& field = fields_[column - 1];
    lastRowSeen_[column - 1] = row;
    field.HasNumber = true;
    // AllIntegers stays true only while every value equals its truncation: 3 and -7 keep it, 2.5
    // clears it. Min and Max start at plus and minus infinity, so the first number sets both.
    field.AllIntegers = field.AllIntegers && value == std::trunc(value);
    field.Min = std::min(field.Min, value);
    field.Max = std::max(field.Max, value);
}

void PivotCache::ObserveRowEnd(uint32_t row) {
    RequireSourceOpen();
    // Header cells are never counted as blanks.
    if (row > 1) {
        for (uint32_t index = 0; index < fields_.size(); ++index) {
            if (lastRowSeen_[index] != row) AddBlank(index);
        }
    }
    // Rows skipped within the range are blank rows of the source.
    if (row > lastRow_ + 1 && lastRow_ >= 1) {
        for (uint32_t index = 0; index < fields_.size(); ++index) AddBlank(index);
    }
    lastRow_ = row;
}

void PivotCache::EndSource() {
    sourceEnded_ = true;
    // Swapping with an empty vector releases the capacity too, which clear alone would keep.
    std::vector<HashIndex>().swap(itemIndexes_);
}

void PivotCache::RequireSourceOpen() const {
    if (sourceEnded_) throw InvalidOperationException("The source of pivot cache " + std::to_string(cacheId_) + " has ended.");
}

void PivotCache::AddItem(uint32_t index, std::string_view text, uint32_t hash, bool lasting) {
    std::vector<std::string_view>& items = fields_[index].Items;
    // The candidate index is the size before any push. A result of None means the text was taken
    // as new and is stored below at that index; any other result means a case-blind equal text is
    // already listed, and its first spelling stays.
    const uint32_t item = static_cast<uint32_t>(items.size());
    const auto sameText = [&](uint32_t other) { return CaseBlindText::Equal(items[other], text); };
    if (itemIndexes_[index].FindOrAdd(hash, item, sameText) != HashIndex::None) return;
    // A lasting text is viewed directly. Any other text is copied into ownTexts_, a deque whose
    // elements never move, so the view stays valid.
    items.push_back(lasting ? text : std::string_view(ownTexts_.emplace_back(text)));
}

void PivotCache::AddBlank(uint32_t index) {
    Field& field = fields_[index];
    field.HasBlank = true;
    // Only a field's first blank adds an item; later blanks just keep HasBlank set.
    if (field.BlankItem != NoItem) return;
    // Kept out of the item set, where it would equal an empty text.
    field.Items.emplace_back();
    field.BlankItem = static_cast<uint32_t>(field.Items.size() - 1);
}

uint32_t PivotCache::FieldIndex(const std::string& name) const {
    for (uint32_t index = 0; index < fields_.size(); ++index) {
        // An exact match is tried first, so headers "Region" and "region" each find themselves. A
        // case-blind match is used only when no header matches exactly, and the first such field
        // wins.
        if (fields_[index].Name == name) return index;
    }
    for (uint32_t index = 0; index < fields_.size(); ++index) {
        if (CaseBlindText::Equal(fields_[index].Name, name)) return index;
    }
    throw ArgumentException("The pivot source '" + sourceSheet_ + "' has no field named '" + name + "'.");
}

const std::vector<uint32_t>& PivotCache::SortedItems(uint32_t index) const {
    // Sorted lists are cached in mutable storage, grown to the field count on the first call.
    if (sortedItems_.size() < fields_.size()) sortedItems_.resize(fields_.size());
    std::vector<uint32_t>& sorted = sortedItems_[index];
    const Field& field = fields_[index];
    // A list is recomputed whenever its size differs from the item count. This happens on the
    // first call and after new items arrive; a field with no items returns an empty list.
    if (sorted.size() != field.Items.size()) {
        sorted = CaseBlindOrder(field.Items, TaskPool::Shared());
        // Blank last, as the applications sort it. It may tie only with an empty text, so the
        // other items' order is the same however the sort placed it.
        if (field.BlankItem != NoItem) {
            sorted.erase(std::find(sorted.begin(), sorted.end(), field.BlankItem));
            sorted.push_back(field.BlankItem);
        }
    }
    return sorted;
}

void PivotCache::WritePart(ZipWriter& zip, const std::string& partName, const std::vector<bool>& listItems) const {
    zip.BeginEntry(partName);
    std::string xml =
        std::string(XmlWriter::Declaration) +
        "<pivotCacheDefinition xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "saveData=\"0\" refreshOnLoad=\"1\" createdVersion=\"6\" refreshedVersion=\"6\" minRefreshableVersion=\"3\">"
        "<cacheSource type=\"worksheet\"><worksheetSource ref=\"A1:";
    // The range runs from A1 to the last row and the last field column, with at least row 1: three
    // fields and last row 100 give A1:C100.
    xml += CellReferenceText(std::max<uint32_t>(lastRow_, 1), static_cast<uint32_t>(fields_.size()));
    xml += "\" sheet=\"";
    XmlEscape::AppendAttribute(xml, sourceSheet_);  // never quoted: a quoted name breaks the link
    xml += "\"/></cacheSource><cacheFields count=\"" + std::to_string(fields_.size()) + "\">";
    for (uint32_t index = 0; index < fields_.size(); ++index) {
        const Field& field = fields_[index];
        xml += "<cacheField name=\"";
        XmlEscape::AppendAttribute(xml, field.Name);
        xml += "\" numFmtId=\"0\"><sharedItems";
        // The type attributes combine as follows. Numbers only, with no blanks, add
        // containsSemiMixedTypes="0" and containsString="0". Numbers alongside texts add
        // containsMixedTypes="1". Any numbers give the min and max values.
        if (field.HasNumber) {
            if (!field.HasText && !field.HasBlank) xml += " containsSemiMixedTypes=\"0\"";
            if (!field.HasText) xml += " containsString=\"0\"";
            if (field.HasText) xml += " containsMixedTypes=\"1\"";
            xml += " containsNumber=\"1\"";
            if (field.AllIntegers) xml += " containsInteger=\"1\"";
            xml += " minValue=\"" + NumberText(field.Min) + "\" maxValue=\"" + NumberText(field.Max) + "\"";
        }
        if (field.HasBlank) xml += " containsBlank=\"1\"";
        // Fields on no axis get only their summary attributes, with no item list.
        if (!listItems[index]) {
            xml += "/></cacheField>";
            continue;
        }
        // The count includes the blank item, when there is one.
        xml += " count=\"" + std::to_string(field.Items.size()) + "\">";
        for (uint32_t item = 0; item < field.Items.size(); ++item) {
            // The blank item is written as <m/> in its own position, so item positions in the XML
            // match the indexes in Items.
            if (item == field.BlankItem) {
                xml += "<m/>";
            } else {
                xml += "<s v=\"";
                XmlEscape::AppendAttribute(xml, field.Items[item]);
                xml += "\"/>";
            }
            zip.WriteWhenLarge(xml);
        }
        xml += "</sharedItems></cacheField>";
    }
    xml += "</cacheFields></pivotCacheDefinition>";
    zip.Write(xml);
    zip.EndEntry();
}

}  // namespace Xlsx
