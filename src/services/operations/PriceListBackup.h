#pragma once
// Keeps the previous version of the price list before the update replaces it, so that nothing the
// seller typed into it is ever lost.
#include <filesystem>
#include <string_view>

#include "platform/DateTime.h"
#include "platform/Disk.h"

namespace PriceListBackup {

// Writes `content`, the bytes of the price list `file` as the update read them, into
// `backupFolder` (created when missing) as "<name>_<yyyyMMdd_HHmmss>.xlsx", the name of `file`
// without its extension (cut short where the whole would be longer than a name may be) and the
// stamp of `time`; when that name is taken (two backups in one second), "_2", "_3" ... follow the
// stamp (WriteNewFile). The copy is written atomically through `disk` and never replaces a file.
// Returns the backup's path. Raises IOException when the copy cannot be made.
std::filesystem::path KeepCopy(Disk& disk, std::string_view content, const std::filesystem::path& file,
                               const std::filesystem::path& backupFolder, const DateTime& time);

}  // namespace PriceListBackup
