#include "services/operations/PriceListBackup.h"

#include <string>

namespace PriceListBackup {

std::filesystem::path KeepCopy(Disk& disk, std::string_view content, const std::filesystem::path& file,
                               const std::filesystem::path& backupFolder, const DateTime& time) {
    disk.CreateDirectories(backupFolder);
    const std::string stem = file.stem().string() + "_" + time.ToFileStamp();
    std::filesystem::path backup = backupFolder / (stem + ".xlsx");
    for (int number = 2; disk.Stat(backup); ++number) {
        backup = backupFolder / (stem + "_" + std::to_string(number) + ".xlsx");
    }
    WriteAtomically(disk, backup, [&](Disk::File& copy) { disk.Write(copy, content); });
    return backup;
}

}  // namespace PriceListBackup
