#pragma once
// Keeps the previous version of the price list before the update replaces it, so that nothing the
// seller typed into it is ever lost.
#include <filesystem>

#include "platform/DateTime.h"

namespace PriceListBackup {

// Copies `file` into `backupFolder` (created when missing) as "<name>_<yyyyMMdd_HHmmss>.xlsx",
// the name of `file` without its extension and the stamp of `time`; when that name is taken (two
// backups in one second), "_2", "_3" ... follow the stamp. The copy is written atomically.
// Returns the backup's path. Raises IOException when the copy cannot be made.
std::filesystem::path KeepCopy(const std::filesystem::path& file, const std::filesystem::path& backupFolder,
                               const DateTime& time);

}  // namespace PriceListBackup
