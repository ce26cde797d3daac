#pragma once
// An estimate of the memory a reader's result holds, for comparing with the peak resident memory:
// the row structs themselves plus the blocks that hold their texts.
#include <cstddef>
#include <cstdio>
#include <vector>

#include "PeakMemory.h"
#include "services/domain/TextStore.h"

// The bytes a reader's rows hold: the row structs and the store that keeps their texts.
template <typename Row>
size_t RowBytes(const std::vector<Row>& rows, const TextStore& texts) {
    return rows.size() * sizeof(Row) + texts.Bytes();
}

// Prints the peak resident memory beside the estimated size of the rows and their ratio.
inline void PrintPeakAgainstRows(size_t rowBytes) {
    const double peak = static_cast<double>(PeakResidentMegabytes());
    const double rows = static_cast<double>(rowBytes) / (1024.0 * 1024.0);
    std::printf("peak memory %.0f MB, rows hold %.0f MB, ratio %.2f\n", peak, rows, rows > 0 ? peak / rows : 0.0);
}
