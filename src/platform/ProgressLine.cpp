/*
 * Sizes a file step by its largest file, then passes the count and that size to the virtual
 * BeginFiles.
 */
#include "platform/ProgressLine.h"

#include <algorithm>

void ProgressLine::BeginFiles(std::string_view label, const std::vector<FileSystem::FileEntry>& files) {
    uint64_t largest = 0;
    for (const FileSystem::FileEntry& file : files) largest = std::max(largest, file.Size);
    BeginFiles(label, files.size(), largest);
}
