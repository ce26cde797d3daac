#pragma once
// An estimate of the memory a reader's result holds, for comparing with the peak resident memory:
// the row structs themselves plus the heap blocks of their strings.
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "PeakMemory.h"

// The heap bytes behind `text`: none when the text lives inside the string object (short texts),
// else its capacity and the terminating zero.
inline size_t StringHeapBytes(const std::optional<std::string>& text) {
    if (!text) return 0;
    const char* data = text->data();
    const char* self = reinterpret_cast<const char*>(&*text);
    const bool inside = data >= self && data < self + sizeof(std::string);
    return inside ? 0 : text->capacity() + 1;
}

// Prints the peak resident memory beside the estimated size of the rows and their ratio.
inline void PrintPeakAgainstRows(size_t rowBytes) {
    const double peak = static_cast<double>(PeakResidentMegabytes());
    const double rows = static_cast<double>(rowBytes) / (1024.0 * 1024.0);
    std::printf("peak memory %.0f MB, rows hold %.0f MB, ratio %.2f\n", peak, rows, rows > 0 ? peak / rows : 0.0);
}
