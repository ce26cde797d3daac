#include "services/PriceListBackup.h"

#include <string>

namespace PriceListBackup {

std::filesystem::path KeepCopy(Disk& disk, std::string_view content, const std::filesystem::path& file,
                               const std::filesystem::path& backupFolder, const DateTime& time) {
    disk.CreateDirectories(backupFolder);
    const std::string stem = file.stem().string() + "_" + time.ToFileStamp();
    return WriteNewFile(disk, backupFolder / (stem + ".xlsx"), [&](Disk::File& copy) { disk.Write(copy, content); });
}

}  // namespace PriceListBackup
