#pragma once
// Whether a file the program is about to replace or delete is open in another program. Asked
// before anything is written, so that the seller is told to close the file rather than shown a
// failed write, and no backup or temporary file is left behind.
#include <array>
#include <filesystem>
#include <string>

#include "platform/Disk.h"
#include "platform/Error.h"

// Another program has the file open: the message names it and asks the seller to close it.
class FileInUseError : public IOException {
public:
    using IOException::IOException;
};

namespace FileInUse {

// The files a spreadsheet program keeps beside a workbook it has open for editing, and removes
// when it closes it: Excel's "~$<name>" and LibreOffice's ".~lock.<name>#".
std::array<std::filesystem::path, 2> OwnerFilesOf(const std::filesystem::path& file);

// Raises FileInUseError when `file` is open in another program: an owner file is beside it, or the
// system refuses to share it for replacement (Disk::IsHeldOpen). A file that is not there is in
// no one's use.
void Require(Disk& disk, const std::filesystem::path& file);

}  // namespace FileInUse
