#pragma once
// The name a workbook taken out of a payments archive is written under: never a path from the
// archive, only the last part of the entry's name, directly in the payments folder. Windows reads
// more into a bare name than a folder and a file, so some names are refused on every system: an
// archive made on one system is unpacked on the other.
#include <string>

namespace ArchiveEntryName {

// The part of the entry's name after its last "/" or "\".
std::string FileName(const std::string& entryName);

// Raises InvalidDataException naming the entry when its file name holds a colon (on Windows
// "D:x.xlsx" is relative to drive D's current folder and "a.csv:x.xlsx" a stream inside a.csv) or
// is a name Windows keeps for a device ("NUL.xlsx" is the null device, whatever the extension), or
// when any part of the entry's name holds a control character (no file's name does, and the name
// is printed).
void Check(const std::string& entryName);

}  // namespace ArchiveEntryName
