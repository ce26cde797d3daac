#pragma once
// The live status line of a step that may take more than a moment: what is being done and how far
// it has got. This base shows nothing, which is what every console but a terminal needs (pipes,
// files, tests); TerminalProgressLine draws it. Steps begin and end on the thread that owns the
// console; files and rows may be counted on any thread.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

class ProgressLine {
public:
    virtual ~ProgressLine() = default;

    // Starts a step shown by its label alone, replacing any step under way.
    virtual void Begin(std::string_view /*label*/) {}
    // Starts a step that reads `fileCount` files, the largest `largestFileBytes` long: it shows
    // the files done and the rows read so far.
    virtual void BeginFiles(std::string_view /*label*/, size_t /*fileCount*/, uint64_t /*largestFileBytes*/) {}
    // The same for reading `files`.
    void BeginFiles(std::string_view label, const std::vector<FileSystem::FileEntry>& files);
    // Starts a step that makes `rowCount` rows (0 when not known beforehand): it shows the rows done.
    virtual void BeginRows(std::string_view /*label*/, uint64_t /*rowCount*/) {}
    // One more file of the step is done. Any thread.
    virtual void FileDone() {}
    // One more row of the step is done. Any thread; cheap enough to call for every row.
    virtual void RowDone() {}
    // Redraws the line when it is due: for the owning thread while it waits for others.
    virtual void Refresh() {}
    // Erases the line; counts are ignored until the next step begins.
    virtual void End() {}
};
