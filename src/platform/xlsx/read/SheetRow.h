#pragma once
// One used row of a worksheet, handed out by the streaming sheet reader: its used cells in
// ascending column order. Valid only during the callback that receives it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "platform/xlsx/read/SheetCell.h"

class SheetRow {
public:
    uint32_t Number = 0;  // 1-based row number
    std::vector<SheetCell> Cells;

    // The used cell in this column, or nullptr.
    const SheetCell* Find(uint32_t column) const;
    // The text of the cell in this column under the current culture; empty text for a cell that was
    // never written. Raises InvalidDataException naming the cell when its value cannot be given
    // (a formula without a cached value, a date outside the calendar).
    std::string Text(uint32_t column) const;
    // The date and time of the date cell in this column, to the millisecond (its text shows them
    // to the second); no value for any other cell, or for a date outside the calendar.
    std::optional<DateTime> Date(uint32_t column) const;
};
