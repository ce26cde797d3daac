#include "platform/FileInUse.h"

#include <cerrno>
#include <optional>

#include "platform/FileSystem.h"

namespace fs = std::filesystem;

namespace FileInUse {

std::array<fs::path, 2> OwnerFilesOf(const fs::path& file) {
    const std::u8string name = file.filename().u8string();
    const std::string text(name.begin(), name.end());
    return {file.parent_path() / FileSystem::PathFromUtf8("~$" + text),
            file.parent_path() / FileSystem::PathFromUtf8(".~lock." + text + "#")};
}

void Require(Disk& disk, const fs::path& file) {
    const std::optional<Disk::Status> status = disk.Stat(file);
    if (!status || !status->IsRegularFile) return;
    bool inUse = disk.IsHeldOpen(file);
    for (const fs::path& owner : OwnerFilesOf(file)) {
        if (inUse) break;
        try {
            const std::optional<Disk::Status> ownerStatus = disk.Stat(owner);
            inUse = ownerStatus && ownerStatus->IsRegularFile;
        } catch (const DiskError& failure) {
            // A name near the longest a name may be leaves no room for its owner file's, which the
            // system then refuses as too long (Windows: as invalid): no such file can be there.
            if (failure.Errno != ENAMETOOLONG && failure.Errno != EINVAL) throw;
        }
    }
    if (inUse) {
        throw FileInUseError("The file '" + file.filename().string() +
                             "' is open in another program. Close it there and try again.");
    }
}

}  // namespace FileInUse
