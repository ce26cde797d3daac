#pragma once
// The columns whose cells a pass over a worksheet hands out. Cells of other columns are still read,
// checked and counted as used, but not kept in the row, so a reader that needs a few columns holds
// only their text.
#include <cstdint>
#include <vector>

class ColumnSelection {
public:
    // Every column.
    ColumnSelection() = default;
    // Only these columns (1-based; numbers beyond the sheet's last column are ignored).
    static ColumnSelection Only(const std::vector<uint32_t>& columns);

    bool Includes(uint32_t column) const { return every_ || (column < chosen_.size() && chosen_[column]); }

private:
    bool every_ = true;
    std::vector<bool> chosen_;  // by column number
};
