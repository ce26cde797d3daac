// Times the workbook reader on a generated payment statement: a bare streaming pass over the
// "Order Payments" sheet (every used cell visited, nothing kept), then the payments reader on the
// same file (cell texts, parsing, the result list). Reports rows per second and peak resident
// memory. A measurement tool, not a test.
//
//   bench_workbook_reader [--rows N] [--keep FILE]
//
// N data rows (default 1,000,000) of 18 columns in the statement's layout, written with the
// project's xlsx writer into a temporary file (or FILE, kept afterwards).

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "CommandLine.h"
#include "PeakMemory.h"
#include "platform/Console.h"
#include "platform/Culture.h"
#include "platform/xlsx/WorkbookReader.h"
#include "platform/xlsx/Workbook.h"
#include "platform/xlsx/Worksheet.h"
#include "services/FileReaderService.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* Usage = "bench_workbook_reader [--rows N] [--keep FILE]";

const char* const Headers[] = {"Sub Order No", "Order Date", "Dispatch Date", "Product Name", "Supplier SKU",
                               "Live Order Status", "Product GST %", "Listing Price (Incl. taxes)", "Quantity",
                               "Transaction ID", "Payment Date", "Final Settlement Amount", "Price Type",
                               "Total Sale Amount (Incl. Shipping & GST)", "Claims", "Recovery", "Recovery Reason",
                               "Compensation"};

void WriteStatement(const fs::path& path, uint32_t rows) {
    Xlsx::Workbook book;
    Xlsx::Worksheet& sheet = book.AddWorksheet("Order Payments");
    sheet.SetText(1, 1, "Payments to Date");
    for (uint32_t column = 1; column <= std::size(Headers); ++column) sheet.SetText(2, column, Headers[column - 1]);
    sheet.SetText(3, 1, "All amounts in INR");
    for (uint32_t i = 0; i < rows; ++i) {
        const uint32_t row = i + 4;
        const std::string day = "2024-06-" + std::to_string(10 + i % 20);
        sheet.SetText(row, 1, std::to_string(100000000000ull + i) + "_1");
        sheet.SetText(row, 2, day);
        sheet.SetText(row, 3, day);
        sheet.SetText(row, 4, "Women's Rayon Kurti, Blue");
        sheet.SetText(row, 5, "KURTI-" + std::to_string(i % 500));
        sheet.SetText(row, 6, i % 10 == 0 ? "RTO" : "Delivered");
        sheet.SetNumber(row, 7, 5);
        sheet.SetNumber(row, 8, 499.0 + i % 300);
        sheet.SetNumber(row, 9, 1 + i % 3);
        sheet.SetText(row, 10, "TXN" + std::to_string(i));
        sheet.SetText(row, 11, day);
        sheet.SetNumber(row, 12, 380.25 + i % 250);
        sheet.SetText(row, 13, "Promotional");
        sheet.SetNumber(row, 14, 575.99);
        sheet.SetNumber(row, 15, 0);
        sheet.SetNumber(row, 16, i % 50 == 0 ? -120.5 : 0);
        sheet.SetText(row, 17, i % 50 == 0 ? "Lost in transit" : "");
        sheet.SetNumber(row, 18, 0);
    }
    book.Save(path);
}

// Discards what the reader prints.
class QuietConsole : public Console {
public:
    void Clear() override {}
    void Write(std::string_view) override {}
    std::optional<std::string> ReadLine() override { return std::nullopt; }
    void WaitForKey() override {}
    [[noreturn]] void EndProgram() override { std::exit(0); }
};

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine commandLine("bench_workbook_reader", Usage);
    uint32_t rows = 1000000;
    fs::path keep;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) commandLine.Fail("missing value for " + option);
        if (option == "--rows") {
            rows = commandLine.WholeNumber<uint32_t>(argv[++i], 1, 1048572, option);
        } else if (option == "--keep") {
            keep = argv[++i];
        } else {
            commandLine.Fail("unknown option " + option);
        }
    }
    Culture::SetCurrent("C");
    const fs::path path = keep.empty() ? fs::temp_directory_path() / "vendaro-bench-payments.xlsx" : keep;

    Clock::time_point start = Clock::now();
    WriteStatement(path, rows);
    std::printf("wrote %u rows: %.1f MB in %.2f s\n", rows, static_cast<double>(fs::file_size(path)) / 1e6,
                SecondsSince(start));

    start = Clock::now();
    uint64_t cells = 0;
    const WorkbookReader workbook(path);
    workbook.ReadUsedRows(0, [&](const SheetRow& row) { cells += row.Cells.size(); });
    double seconds = SecondsSince(start);
    std::printf("streaming pass: %llu cells in %.2f s (%.0f rows/s), peak memory %ld MB\n",
                static_cast<unsigned long long>(cells), seconds, rows / seconds, PeakResidentMegabytes());

    QuietConsole console;
    Console::SetCurrent(&console);
    start = Clock::now();
    const size_t read = FileReaderService().ReadOrderPaymentsXlsx(path.string()).size();
    seconds = SecondsSince(start);
    Console::SetCurrent(nullptr);
    std::printf("payments reader: %zu rows in %.2f s (%.0f rows/s), peak memory %ld MB (with the result list)\n",
                read, seconds, rows / seconds, PeakResidentMegabytes());

    if (keep.empty()) fs::remove(path);
    return 0;
}
