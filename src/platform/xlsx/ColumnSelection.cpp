#include "platform/xlsx/ColumnSelection.h"

#include "platform/xlsx/CellReference.h"

// chosen_ is indexed by the column number itself and holds MaxColumn + 1 slots; listed columns
// above that are ignored, and a duplicate only sets its slot again.
ColumnSelection ColumnSelection::Only(const std::vector<uint32_t>& columns) {
    ColumnSelection selection;
    selection.every_ = false;
    selection.chosen_.assign(CellReference::MaxColumn + 1, false);
    for (const uint32_t column : columns) {
        if (column <= CellReference::MaxColumn) selection.chosen_[column] = true;
    }
    return selection;
}
