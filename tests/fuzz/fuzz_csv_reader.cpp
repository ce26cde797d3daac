// Fuzzes the CSV reader of the orders exports and the orders reader on top of it: any bytes (any
// byte-order mark, broken quoting, stray line ends) must read to the end or stop with one of the
// program's own errors. What the reader returns must survive a round trip: the records written
// back as UTF-8 with every field quoted read back as the same records.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "platform/CsvReader.h"
#include "platform/Error.h"
#include "platform/BufferedConsole.h"
#include "services/readers/FileReaderService.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

const ScratchFolder Scratch;

// Every record of `bytes`, or no value when the reader stopped with an error.
std::optional<Records> ReadAll(const std::string& bytes) {
    std::istringstream input(bytes);
    Records records;
    try {
        CsvReader reader(input);
        while (reader.Read()) records.push_back(reader.Fields());
    } catch (const Error&) {
        return std::nullopt;
    }
    return records;
}

// RFC 4180 with every field quoted: no delimiter or line end outside quotes but the separators.
std::string WriteQuoted(const Records& records) {
    std::string text;
    for (const auto& fields : records) {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) text += ',';
            text += '"';
            for (char c : fields[i]) text += c == '"' ? std::string("\"\"") : std::string(1, c);
            text += '"';
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CsvReader::DetectDelimiter(bytes);

    if (const auto records = ReadAll(bytes)) {
        const auto again = ReadAll(WriteQuoted(*records));
        if (again != records) {
            std::fprintf(stderr, "%zu records do not read back the same when written quoted\n", records->size());
            std::abort();
        }
    }

    // The orders reader's warnings and progress line are collected and dropped.
    BufferedConsole console("");
    Console::SetCurrent(&console);
    try {
        TextStore texts;
        FileReaderService().ReadOrdersCsv(Scratch.Write("Orders_123.csv", bytes).string(), texts);
    } catch (const Error&) {
    }
    Console::SetCurrent(nullptr);
    return 0;
}
