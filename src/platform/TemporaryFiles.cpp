#include "platform/TemporaryFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/FileSystem.h"
#include "platform/PathCalls.h"

namespace fs = std::filesystem;

namespace TemporaryFiles {

namespace {

// Put between the target's name and the random part: no person or other program names a file so.
constexpr std::string_view Marker = ".~vendaro-temporary-";
// What mkstemp puts in place of the template's "XXXXXX".
constexpr size_t RandomPartLength = 6;

bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string NameTemplate(const fs::path& target) {
    // Hidden, so that it is never taken for an input file; the random part makes it unique.
    const std::u8string name = target.filename().u8string();
    return FileSystem::FitName("." + std::string(name.begin(), name.end()),
                               std::string(Marker) + std::string(RandomPartLength, 'X'));
}

bool IsTemporaryName(std::string_view fileName) {
    if (fileName.size() < 2 + Marker.size() + RandomPartLength || fileName.front() != '.') return false;
    const std::string_view random = fileName.substr(fileName.size() - RandomPartLength);
    fileName.remove_suffix(RandomPartLength);
    return std::all_of(random.begin(), random.end(), IsAsciiLetterOrDigit) && fileName.ends_with(Marker);
}

std::vector<std::string> RemoveStale(const fs::path& folder, std::chrono::seconds minimumAge) {
    std::vector<std::string> failures;
    std::error_code error;
    // A folder that is missing or is not one is the start-up check's to report, not this one's.
    const std::vector<fs::path> names = PathCalls::EntryNames(folder, error);
    const std::time_t now = std::time(nullptr);
    for (const fs::path& name : names) {
        if (!IsTemporaryName(name.string())) continue;
        const fs::path path = folder / name;
        // Not following links: a link or folder of that name was not made by the writer and is left alone.
        PathCalls::FileStatus status;
        if (PathCalls::LinkStat(path, &status) != 0 || !status.IsRegularFile) continue;
        if (now - status.ModifiedNanoseconds / 1000000000 <= minimumAge.count()) continue;
        if (PathCalls::Unlink(path) != 0 && errno != ENOENT) {
            failures.push_back("Cannot delete '" + path.string() + "': " + std::strerror(errno));
        }
    }
    return failures;
}

}  // namespace TemporaryFiles
