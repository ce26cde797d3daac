/*
 * Picks the price-list workbook in two passes: a name match on "product" first, then the most
 * recently written file.
 */
#include "services/domain/PriceListChoice.h"

#include <string>

#include "platform/Culture.h"

std::optional<FileSystem::FileEntry> PriceListChoice::Choose(const std::vector<FileSystem::FileEntry>& workbooks) {
    if (workbooks.empty()) return std::nullopt;
    const Culture& culture = Culture::Current();
    for (const FileSystem::FileEntry& file : workbooks)
        if (culture.ToLower(file.Name).find("product") != std::string::npos) return file;
    // Only a strictly later write time replaces the current pick, so the earliest listed of
    // equally new files stays.
    const FileSystem::FileEntry* newest = &workbooks.front();
    for (const FileSystem::FileEntry& file : workbooks)
        if (file.LastWriteTimeUtc > newest->LastWriteTimeUtc) newest = &file;
    return *newest;
}
