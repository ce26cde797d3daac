#pragma once
// The bounds a workbook taken out of a payments archive must keep, so that a hostile archive (a
// "zip bomb") cannot fill the disk: checked before anything is written. The archive reader adds
// the bound while streaming: an entry never yields more than its declared size, so a forged size
// cannot get past these checks.
#include <cstdint>

#include "platform/ZipArchive.h"

namespace ArchiveEntryBounds {

// No real payment statement comes near this size.
constexpr uint64_t MaxSize = uint64_t{512} << 20;
// Workbooks are compressed already: zipped again they shrink little. Past this size, an entry that
// unpacks to more than MaxRatio times its compressed bytes is junk, not a statement.
constexpr uint64_t RatioCheckedAbove = uint64_t{4} << 20;
constexpr uint64_t MaxRatio = 200;

// Raises InvalidDataException naming the entry when its declared size or compression ratio is
// beyond the bounds, and IOException when it would not fit in `freeBytes`.
void Check(const ZipArchive::Entry& entry, uint64_t freeBytes);

}  // namespace ArchiveEntryBounds
