#include "services/PriceListBackup.h"

#include <string>

#include "platform/FileSystem.h"

namespace PriceListBackup {

std::filesystem::path KeepCopy(Disk& disk, std::string_view content, const std::filesystem::path& file,
                               const std::filesystem::path& backupFolder, const DateTime& time) {
    disk.CreateDirectories(backupFolder);
    const std::u8string stem = file.stem().u8string();
    // The stem is cut short where the whole name would be longer than a name may be.
    const auto named = [&](const std::string& tail) {
        return backupFolder / FileSystem::PathFromUtf8(FileSystem::FitName(std::string(stem.begin(), stem.end()), tail));
    };
    const std::string stamp = "_" + time.ToFileStamp();
    std::filesystem::path backup = named(stamp + ".xlsx");
    for (int number = 2; disk.Stat(backup); ++number) backup = named(stamp + "_" + std::to_string(number) + ".xlsx");
    WriteAtomically(disk, backup, [&](Disk::File& copy) { disk.Write(copy, content); });
    return backup;
}

}  // namespace PriceListBackup
