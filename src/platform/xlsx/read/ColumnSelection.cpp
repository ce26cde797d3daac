/*
 * Builds the selection as a table indexed by column number, so Includes costs one bounds check and
 * one lookup.
 */
#include "platform/xlsx/read/ColumnSelection.h"

#include "platform/xlsx/SheetLimits.h"

ColumnSelection ColumnSelection::Only(const std::vector<uint32_t>& columns) {
    ColumnSelection selection;
    selection.every_ = false;
    selection.chosen_.assign(Xlsx::MaxColumns + 1, false);
    for (const uint32_t column : columns) {
        if (column <= Xlsx::MaxColumns) selection.chosen_[column] = true;
    }
    return selection;
}
