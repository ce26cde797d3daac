#pragma once
// The program's own temporary files: the hidden ".<name>.XXXXXX" files that atomic writes fill
// beside their target before renaming them into place. Their naming lives here alone, so that the
// writer that makes the names and the start-up clean-up that removes those a killed run left behind
// agree on it.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace TemporaryFiles {

// The mkstemp template for a temporary file beside `target`: ".<target's name>.XXXXXX".
std::string NameTemplate(const std::filesystem::path& target);

// Whether `fileName` is one this program's writer makes: a dot, the name of a workbook, a dot, and
// the six letters or digits mkstemp puts in place of "XXXXXX". Every file the program writes
// atomically is a workbook; asking for ".xlsx" keeps a user's hidden file such as ".config.backup" out.
bool IsTemporaryName(std::string_view fileName);

// Removes from `folder` (not its sub-folders) the regular files with a temporary name last
// modified more than `minimumAge` ago; younger ones may belong to a run still writing them.
// A missing folder has none. Never throws: returns a line per file or folder it could not
// remove or read, for the error log.
std::vector<std::string> RemoveStale(const std::filesystem::path& folder, std::chrono::seconds minimumAge);

}  // namespace TemporaryFiles
