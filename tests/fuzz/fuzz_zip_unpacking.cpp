// Fuzzes the unpacking of payment archives: any bytes in a ".zip" file must end in workbooks
// written directly into the payments folder or an "Error extracting" line, never in an escaped
// error, a file outside the folder, a leftover temporary file or a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Program.h"
#include "platform/Disk.h"
#include "platform/BufferedConsole.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A private root per input: root/Payment Files holds the archive under test.
    std::string pattern = (fs::temp_directory_path() / "vendaro-fuzz-zip-XXXXXX").string();
    Require(::mkdtemp(pattern.data()) != nullptr);
    const fs::path root = pattern;
    const fs::path folder = root / "Payment Files";
    fs::create_directories(folder);
    std::ofstream(folder / "statements.zip", std::ios::binary).write(reinterpret_cast<const char*>(data), size);

    BufferedConsole console("");
    Console::SetCurrent(&console);
    RealDisk disk;
    Program::ExtractZipFiles(disk, folder.string());
    Console::SetCurrent(nullptr);

    // Only the folder under the root, and in it only workbooks and the archive (kept on failure).
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) Require(entry.path() == folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        // A leftover temporary file would not end in ".xlsx".
        Require(name == "statements.zip" || (entry.is_regular_file() && Text::EndsWithAsciiCaseBlind(name, ".xlsx")));
    }
    bool kept = fs::exists(folder / "statements.zip");
    Require(kept == (console.Output().find("Error extracting statements.zip: ") != std::string::npos));
    fs::remove_all(root);
    return 0;
}
