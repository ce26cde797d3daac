#include "platform/TemporaryFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/PathCalls.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace TemporaryFiles {

namespace {

// What mkstemp puts in place of the template's "XXXXXX".
constexpr size_t RandomPartLength = 6;

bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string NameTemplate(const fs::path& target) {
    // Hidden, so that it is never taken for an input file; the random part makes it unique.
    return "." + target.filename().string() + "." + std::string(RandomPartLength, 'X');
}

bool IsTemporaryName(std::string_view fileName) {
    // "." + a name ending in ".xlsx" + "." + the random part.
    constexpr std::string_view Extension = ".xlsx";
    if (fileName.size() < 2 + Extension.size() + 1 + RandomPartLength || fileName.front() != '.') return false;
    const std::string_view random = fileName.substr(fileName.size() - RandomPartLength);
    if (!std::all_of(random.begin(), random.end(), IsAsciiLetterOrDigit)) return false;
    const std::string_view target = fileName.substr(1, fileName.size() - 1 - 1 - RandomPartLength);
    return fileName[fileName.size() - RandomPartLength - 1] == '.' && Text::EndsWithAsciiCaseBlind(target, Extension);
}

std::vector<std::string> RemoveStale(const fs::path& folder, std::chrono::seconds minimumAge) {
    std::vector<std::string> failures;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        if (error != std::errc::no_such_file_or_directory) {
            failures.push_back("Cannot list the folder '" + folder.string() + "': " + error.message());
        }
        return failures;
    }
    const std::time_t now = std::time(nullptr);
    for (; it != fs::directory_iterator(); it.increment(error)) {
        const fs::path path = it->path();
        if (!IsTemporaryName(path.filename().string())) continue;
        // lstat: a link or folder of that name was not made by the writer and is left alone.
        PathCalls::FileStatus status {};
        if (PathCalls::LinkStat(path, &status) != 0 || !S_ISREG(status.st_mode)) continue;
        if (now - status.st_mtime <= minimumAge.count()) continue;
        if (PathCalls::Unlink(path) != 0 && errno != ENOENT) {
            failures.push_back("Cannot delete '" + path.string() + "': " + std::strerror(errno));
        }
    }
    if (error) failures.push_back("Cannot list the folder '" + folder.string() + "': " + error.message());
    return failures;
}

}  // namespace TemporaryFiles
