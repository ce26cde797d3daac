// Fuzzes the workbook reader with whole files: any bytes (damaged archives, forged sizes, odd part
// names, broken XML in any part) must read or stop with one of the program's own errors.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "XlsxFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path path = FuzzFilePath("package.xlsx");
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    ReadWholeWorkbook(path);
    return 0;
}
