// Times the orders export reader on a generated export of 25 columns shaped like the marketplace's
// (quoted product names with commas and doubled quotes, CR LF line ends). Reports rows per second
// and the peak resident memory against the size of the rows read. A measurement tool, not a test.
//
//   bench_orders_csv [--rows N] [--keep FILE]
//
// N data lines (default 1,000,000) written into a temporary file (or FILE, kept afterwards).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CommandLine.h"
#include "GeneratedInput.h"
#include "QuietConsole.h"
#include "RowMemory.h"
#include "platform/Culture.h"
#include "services/readers/FileReaderService.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* Usage = "bench_orders_csv [--rows N] [--keep FILE]";

// There are 25 headers, in the same order as the fields that AppendLine builds.
const char* const Headers[] = {"Reason for Credit Entry",
                               "Sub Order No",
                               "Order Date",
                               "Customer State",
                               "Customer City",
                               "Customer Pincode",
                               "Product Name",
                               "Catalog Id",
                               "Product Id",
                               "SKU",
                               "Size",
                               "Quantity",
                               "Supplier Listed Price (Incl. GST + Commission)",
                               "Supplier Discounted Price (Incl GST and Commision)",
                               "GST %",
                               "Commission",
                               "Shipping Charges",
                               "Payment Mode",
                               "Shipping Partner",
                               "AWB Number",
                               "Packet Id",
                               "Dispatch Date",
                               "Delivery Date",
                               "Return Type",
                               "Order Source"};

const char* const Reasons[] = {"DELIVERED", "SHIPPED", "RTO_COMPLETE", "RETURN", "CANCELLED"};
// The product names are already escaped for CSV, so AppendLine writes them as they are.
const char* const Products[] = {"\"Women's Rayon Kurti, Blue\"", "Cotton Saree",
                                "\"Men's Shirt, 42\"\" chest, Slim Fit\"", "Kids Frock"};
const char* const Sizes[] = {"S", "M", "L", "XL", "Free Size"};

// One data line of the export; `i` varies every field that varies in real exports.
void AppendLine(std::string& out, uint32_t i) {
    // The day of the month cycles from 10 to 29. Each line's dispatch date uses this day, and so
    // does its delivery date when one is given.
    const std::string day = "2024-06-" + std::to_string(10 + i % 20);
    // There is one text per header. Every fifth line leaves the delivery date empty, and every
    // seventh line gives a return type. The order and AWB numbers grow with `i`, so they are
    // unique.
    const std::string parts[] = {Reasons[i % std::size(Reasons)],
                                 std::to_string(100000000000000ull + i) + "_1",
                                 day,
                                 "Maharashtra",
                                 "Pune",
                                 std::to_string(411000 + i % 100),
                                 Products[i % std::size(Products)],
                                 std::to_string(5000000 + i % 700),
                                 std::to_string(90000000 + i % 3000),
                                 "KURTI-" + std::to_string(i % 500),
                                 Sizes[i % std::size(Sizes)],
                                 std::to_string(1 + i % 3),
                                 std::to_string(499 + i % 300) + ".00",
                                 std::to_string(449 + i % 300) + ".50",
                                 "5",
                                 "0.00",
                                 "65.00",
                                 i % 4 == 0 ? "COD" : "Prepaid",
                                 "Delhivery",
                                 "DLV" + std::to_string(7000000000ull + i),
                                 "PKT" + std::to_string(700000000 + i),
                                 day,
                                 i % 5 == 0 ? "" : day,
                                 i % 7 == 0 ? "Customer Return" : "",
                                 "App"};
    // Fields are joined with commas and nothing more; no quoting is added here.
    for (size_t field = 0; field < std::size(parts); ++field) {
        if (field > 0) out += ',';
        out += parts[field];
    }
    out += "\r\n";
}

[[noreturn]] void FailOn(const fs::path& path) {
    std::perror(path.c_str());
    std::exit(1);
}

// Lines collect in `chunk` and are written once it reaches 1 MiB, and after the last row. The
// header is written only with the first flush, so this relies on `rows` being at least 1, which
// FromArguments enforces.
void WriteExport(const fs::path& path, uint32_t rows) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) FailOn(path);
    std::string chunk;
    for (size_t column = 0; column < std::size(Headers); ++column) {
        if (column > 0) chunk += ',';
        chunk += Headers[column];
    }
    chunk += "\r\n";
    for (uint32_t i = 0; i < rows; ++i) {
        AppendLine(chunk, i);
        if (chunk.size() >= (1u << 20) || i + 1 == rows) {
            if (std::fwrite(chunk.data(), 1, chunk.size(), file) != chunk.size()) FailOn(path);
            chunk.clear();
        }
    }
    // fclose is checked too, because buffered data may fail to reach the file only when it is
    // closed.
    if (std::fclose(file) != 0) FailOn(path);
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine commandLine("bench_orders_csv", Usage);
    // The row count must lie between 1 and 100,000,000. Without `--keep`, the export goes to this
    // name in the temporary folder.
    const GeneratedInput input =
        GeneratedInput::FromArguments(argc, argv, commandLine, 100000000, "vendaro-bench-orders.csv");
    const uint32_t rows = input.Rows;
    const fs::path& path = input.Path;
    // The culture is fixed so that the run does not depend on the caller's environment.
    Culture::SetCurrent("C");

    Clock::time_point start = Clock::now();
    WriteExport(path, rows);
    std::printf("wrote %u lines of %zu columns: %.1f MB in %.2f s\n", rows, std::size(Headers),
                static_cast<double>(fs::file_size(path)) / 1e6, SecondsSince(start));

    // While reading, the reader's console output is discarded, so it does not count in the timing.
    // The console is reset before this stack object goes away.
    QuietConsole console;
    Console::SetCurrent(&console);
    // The clock restarts here, so the reading time does not include writing the file.
    start = Clock::now();
    // The store keeps the texts that the returned rows refer to, and its size counts in the memory
    // estimate.
    TextStore texts;
    const std::vector<CsvOrderRow> read = FileReaderService().ReadOrdersCsv(path.string(), texts);
    const double seconds = SecondsSince(start);
    Console::SetCurrent(nullptr);
    std::printf("orders reader: %zu rows in %.2f s (%.0f rows/s)\n", read.size(), seconds, read.size() / seconds);
    // The estimate is the number of rows times sizeof(CsvOrderRow), plus the store's bytes.
    PrintPeakAgainstRows(RowBytes(read, texts));

    // Only a temporary file is removed; a file given with `--keep` stays.
    if (!input.Keep) fs::remove(path);
    return 0;
}
