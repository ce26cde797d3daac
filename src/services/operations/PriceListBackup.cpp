#include "services/operations/PriceListBackup.h"

#include <string>

#include "platform/FileSystem.h"

namespace PriceListBackup {

std::filesystem::path KeepCopy(Disk& disk, std::string_view content, const std::filesystem::path& file,
                               const std::filesystem::path& backupFolder, const DateTime& time) {
    disk.CreateDirectories(backupFolder);
    const std::u8string stem = file.stem().u8string();
    // The stem is cut short where the whole name would be longer than a name may be.
    const std::string name = FileSystem::FitName(std::string(stem.begin(), stem.end()), "_" + time.ToFileStamp() + ".xlsx");
    return WriteNewFile(disk, backupFolder / FileSystem::PathFromUtf8(name),
                        [&](Disk::File& copy) { disk.Write(copy, content); });
}

}  // namespace PriceListBackup
