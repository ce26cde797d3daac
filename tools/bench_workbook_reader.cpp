// Times the workbook reader on a generated payment statement laid out like the marketplace's: texts
// as shared strings, dates as numbers with a date format. First the yardstick, `unzip -p` inflating
// the sheet part alone; then a bare streaming pass over the "Order Payments" sheet (every used cell
// visited, nothing kept); then the payments reader on the same file (cell texts, parsing, the
// result list), with the peak resident memory against the size of the rows read. A measurement
// tool, not a test.
//
//   bench_workbook_reader [--rows N] [--keep FILE]
//
// N data rows (default 1,000,000) of 15 columns, written with libxlsxwriter (which, unlike the
// project's writer, stores texts as shared strings) into a temporary file (or FILE, kept
// afterwards). The workbook is written by a child process so that its memory stays out of the
// reader's peak.

#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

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
#include "platform/xlsx/read/WorkbookReader.h"
#include "services/readers/FileReaderService.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* Usage = "bench_workbook_reader [--rows N] [--keep FILE]";

const char* const Headers[] = {"Sub Order No",
                               "Order Date",
                               "Dispatch Date",
                               "Product Name",
                               "Supplier SKU",
                               "Live Order Status",
                               "Listing Price (Incl. taxes)",
                               "Quantity",
                               "Transaction ID",
                               "Payment Date",
                               "Final Settlement Amount",
                               "Total Sale Amount (Incl. Shipping & GST)",
                               "Claims",
                               "Recovery",
                               "Recovery Reason"};

// The spreadsheet serial number of 2024-06-10.
constexpr double FirstDaySerial = 45453;

[[noreturn]] void Fail(const std::string& problem) {
    std::fprintf(stderr, "bench_workbook_reader: %s\n", problem.c_str());
    std::exit(1);
}

void WriteStatement(const fs::path& path, uint32_t rows) {
    lxw_workbook* book = workbook_new(path.c_str());
    if (book == nullptr) Fail("cannot create " + path.string());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Order Payments");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd-mm-yyyy");
    worksheet_write_string(sheet, 0, 0, "Payments to Date", nullptr);
    for (lxw_col_t column = 0; column < std::size(Headers); ++column)
        worksheet_write_string(sheet, 1, column, Headers[column], nullptr);
    worksheet_write_string(sheet, 2, 0, "All amounts in INR", nullptr);
    for (uint32_t i = 0; i < rows; ++i) {
        const lxw_row_t row = i + 3;
        const double day = FirstDaySerial + i % 20;
        worksheet_write_string(sheet, row, 0, (std::to_string(100000000000ull + i) + "_1").c_str(), nullptr);
        worksheet_write_number(sheet, row, 1, day, date);
        worksheet_write_number(sheet, row, 2, day + 1, date);
        worksheet_write_string(sheet, row, 3, "Women's Rayon Kurti, Blue", nullptr);
        worksheet_write_string(sheet, row, 4, ("KURTI-" + std::to_string(i % 500)).c_str(), nullptr);
        worksheet_write_string(sheet, row, 5, i % 10 == 0 ? "RTO" : "Delivered", nullptr);
        worksheet_write_number(sheet, row, 6, 499.0 + i % 300, nullptr);
        worksheet_write_number(sheet, row, 7, 1 + i % 3, nullptr);
        worksheet_write_string(sheet, row, 8, ("TXN" + std::to_string(i)).c_str(), nullptr);
        worksheet_write_number(sheet, row, 9, day + 7, date);
        worksheet_write_number(sheet, row, 10, 380.25 + i % 250, nullptr);
        worksheet_write_number(sheet, row, 11, 575.99, nullptr);
        worksheet_write_number(sheet, row, 12, 0, nullptr);
        worksheet_write_number(sheet, row, 13, i % 50 == 0 ? -120.5 : 0, nullptr);
        if (i % 50 == 0) worksheet_write_string(sheet, row, 14, "Lost in transit", nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR) Fail("cannot write " + path.string());
}

// Runs `work` in a child process and waits for it; returns false when the child failed.
template <typename Work>
bool InChildProcess(Work work) {
    std::fflush(stdout);  // else the child flushes the parent's buffered lines a second time
    const pid_t child = fork();
    if (child < 0) Fail("fork failed");
    if (child == 0) {
        work();
        std::_Exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) Fail("waitpid failed");
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Inflates the sheet part with unzip into /dev/null.
bool InflateSheetWithUnzip(const fs::path& path) {
    return InChildProcess([&] {
        if (std::freopen("/dev/null", "w", stdout) == nullptr) std::_Exit(1);
        execlp("unzip", "unzip", "-p", path.c_str(), "xl/worksheets/sheet1.xml", static_cast<char*>(nullptr));
        std::_Exit(127);
    });
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine commandLine("bench_workbook_reader", Usage);
    const GeneratedInput input =
        GeneratedInput::FromArguments(argc, argv, commandLine, 1048572, "vendaro-bench-payments.xlsx");
    const uint32_t rows = input.Rows;
    const fs::path& path = input.Path;
    Culture::SetCurrent("C");

    Clock::time_point start = Clock::now();
    if (!InChildProcess([&] { WriteStatement(path, rows); })) Fail("writing the workbook failed");
    std::printf("wrote %u rows: %.1f MB in %.2f s\n", rows, static_cast<double>(fs::file_size(path)) / 1e6,
                SecondsSince(start));

    // Once to bring the file into the page cache, once timed.
    if (!InflateSheetWithUnzip(path)) Fail("unzip -p failed");
    start = Clock::now();
    InflateSheetWithUnzip(path);
    const double unzipSeconds = SecondsSince(start);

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
    TextStore texts;
    const std::vector<PaymentRow> read = FileReaderService().ReadOrderPaymentsXlsx(path.string(), texts);
    seconds = SecondsSince(start);
    Console::SetCurrent(nullptr);
    std::printf("payments reader: %zu rows in %.2f s (%.0f rows/s)\n", read.size(), seconds, read.size() / seconds);
    std::printf("unzip -p of the sheet part: %.2f s; reader %.2f s; ratio %.2f\n", unzipSeconds, seconds,
                seconds / unzipSeconds);
    PrintPeakAgainstRows(RowBytes(read, texts));

    if (!input.Keep) fs::remove(path);
    return 0;
}
