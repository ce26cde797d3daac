#pragma once
// Which workbook of the data folder is the seller's price list.
#include <optional>
#include <vector>

#include "platform/FileSystem.h"

namespace PriceListChoice {

// The first workbook (in listing order) whose culture-lower-cased name contains "product", else the
// newest one (the first listed among equally new ones); none when `workbooks` is empty.
std::optional<FileSystem::FileEntry> Choose(const std::vector<FileSystem::FileEntry>& workbooks);

}  // namespace PriceListChoice
