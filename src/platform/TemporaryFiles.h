#pragma once
// The program's own temporary files: the hidden files that atomic writes fill beside their target
// before renaming them into place, and the scratch files of a workbook being saved where the system
// cannot make them nameless. Their naming lives here alone, so that the writers that make the names,
// the listings that leave them out and the start-up clean-up that removes those a killed run left
// behind agree on it.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace TemporaryFiles {

// The mkstemp template for a temporary file beside `target`:
// ".<target's name>.~vendaro-temporary-XXXXXX", the target's name cut short where the whole would
// be longer than a name may be.
std::string NameTemplate(const std::filesystem::path& target);

// Whether `fileName` is one this program's writers make: a dot, a name, the program's own marker
// ".~vendaro-temporary-" and the six letters or digits mkstemp puts in place of "XXXXXX". The
// marker is what keeps a user's hidden files, such as ".ProductPrice.xlsx.backup", out.
bool IsTemporaryName(std::string_view fileName);

// Removes from `folder` (not its sub-folders) the regular files with a temporary name last
// modified more than `minimumAge` ago; younger ones may belong to a run still writing them.
// A folder that is missing, is no folder or cannot be listed has none to remove. Never throws:
// returns a line per temporary file it could not remove, for the error log.
std::vector<std::string> RemoveStale(const std::filesystem::path& folder, std::chrono::seconds minimumAge);

}  // namespace TemporaryFiles
