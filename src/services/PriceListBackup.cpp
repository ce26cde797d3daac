#include "services/PriceListBackup.h"

#include <string>
#include <system_error>

#include "platform/Error.h"
#include "platform/FileSystem.h"

namespace PriceListBackup {

std::filesystem::path KeepCopy(const std::filesystem::path& file, const std::filesystem::path& backupFolder,
                               const DateTime& time) {
    FileSystem::CreateDirectories(backupFolder);
    const std::string stem = file.stem().string() + "_" + time.ToFileStamp();
    std::filesystem::path backup = backupFolder / (stem + ".xlsx");
    std::error_code ignored;  // an unreadable folder shows when the copy is written
    for (int number = 2; std::filesystem::exists(backup, ignored); ++number) {
        backup = backupFolder / (stem + "_" + std::to_string(number) + ".xlsx");
    }
    FileSystem::WriteAtomically(backup, [&](const std::filesystem::path& temporaryPath) {
        std::error_code error;
        std::filesystem::copy_file(file, temporaryPath, std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            throw IOException("Could not keep a copy of '" + file.filename().string() + "' in '" +
                              backupFolder.string() + "': " + error.message());
        }
    });
    return backup;
}

}  // namespace PriceListBackup
