// Fuzzes the ZIP archive reader on damaged and forged archives: listing and reading every entry
// must end normally or with one of the program's own errors, and an entry read to its end without
// an error must have exactly the length its directory record declares.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "ScratchFolder.h"
#include "platform/Error.h"
#include "platform/ZipArchive.h"

namespace {

const ScratchFolder Scratch;

void ReadEntry(const ZipArchive& archive, size_t index) {
    const auto reader = archive.Open(index);
    static char buffer[1 << 16];
    uint64_t total = 0;
    while (const size_t got = reader->Read(buffer, sizeof buffer)) total += got;
    if (total != archive.Entries()[index].UncompressedSize) {
        std::fprintf(stderr, "entry %zu read %llu bytes without an error, its directory record declares %llu\n", index,
                     static_cast<unsigned long long>(total),
                     static_cast<unsigned long long>(archive.Entries()[index].UncompressedSize));
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Scratch.Clear();
    const auto path = Scratch.Write("input.zip", std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        const ZipArchive archive(path);
        for (const auto& entry : archive.Entries()) archive.Find(entry.Name);
        for (size_t i = 0; i < archive.Entries().size(); ++i) {
            try {
                ReadEntry(archive, i);
            } catch (const Error&) {
            }
        }
    } catch (const Error&) {
    }
    return 0;
}
