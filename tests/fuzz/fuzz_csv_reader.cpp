// Fuzzes the CSV reader of the orders exports: any bytes (any byte-order mark, broken quoting, stray
// line ends) must read to the end or stop with one of the program's own errors.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/CsvReader.h"
#include "platform/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CsvReader::DetectDelimiter(bytes);
    std::istringstream input(bytes);
    try {
        CsvReader reader(input);
        while (reader.Read()) reader.Fields();
    } catch (const Error&) {
    }
    return 0;
}
