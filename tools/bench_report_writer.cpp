// Times the xlsx writer on a detail sheet like the report's (texts and numbers, 13 columns)
// against libxlsxwriter in its constant-memory mode, in one run, and prints our peak memory.
//   bench_report_writer [ROWS] [FOLDER]     (defaults: 1000000 rows, /tmp)
#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "PeakMemory.h"
#include "platform/xlsx/write/WorkbookWriter.h"

namespace {

// Shared by the header loop, MakeCell's column switch and both writers, so the two files get the
// same 13 columns.
constexpr int Columns = 13;
const char* const Headers[Columns] = {"SubOrderNo", "OrderDate", "SKU", "Size", "ReasonForCreditEntry", "Quantity",
                                      "LiveOrderStatus", "Claims", "FinalSettlementAmount", "ProductCost", "Recovery",
                                      "Profit", "ProductPrice"};
// Both tables have six entries and are indexed by row % 6, so each pattern repeats every six rows.
const char* const Statuses[] = {"Delivered", "Return", "Exchange", "Cancelled", "RTO_LOCKED", "Shipped"};
const char* const Sizes[] = {"S", "M", "L", "XL", "Free Size", ""};

// Cell (row, column) of the generated sheet, row counted from 1 below the header: a text or a number.
struct Cell {
    bool IsText;
    std::string Text;
    double Number;
};

// Columns 0 to 4 and 6 become texts; column 5 and columns 7 to 12 become numbers. IsText is set
// again on every call because the caller reuses one Cell for the whole sheet. For example, row 4
// gives column 1 "2024-05-14" (1 + 4 % 9 = 5, 10 + 4 % 18 = 14), column 5 quantity 2 (1 + 4 % 3)
// and column 9 the number 4 × 0.37 + 9 = 10.48.
void MakeCell(uint32_t row, int column, Cell& cell) {
    cell.IsText = true;
    switch (column) {
        case 0: cell.Text = std::to_string(130245678901ull + row) + "_1"; return;
        // The month is 1 to 9, so the fixed "0" always gives a two-digit month.
        case 1: cell.Text = "2024-0" + std::to_string(1 + row % 9) + "-" + std::to_string(10 + row % 18); return;
        case 2: cell.Text = "KURTA-" + std::to_string(row % 5000); return;
        case 3: cell.Text = Sizes[row % 6]; return;
        case 4: cell.Text = row % 3 == 0 ? "" : "DELIVERED"; return;
        case 6: cell.Text = Statuses[row % 6]; return;
        default: break;
    }
    cell.IsText = false;
    cell.Number = column == 5 ? 1 + row % 3 : (row % 100000) * 0.37 + column;
}

// steady_clock is monotonic, so changes to the wall clock during a run do not skew the time.
double Seconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void WriteOurs(uint32_t rows, const std::filesystem::path& path, bool withPivotCache) {
    Xlsx::WorkbookWriter book(path);
    Xlsx::WorksheetWriter& sheet = book.AddWorksheet("Detailed Data");
    // Only the second timed run passes true, so the difference between the two runs is the cost of
    // the cache.
    if (withPivotCache) book.AddPivotCache(sheet);
    // Our writer counts rows and columns from 1, so the header is row 1 and data row r goes to row
    // r + 1.
    sheet.FormatRange(1, 1, 1, Columns, Xlsx::CellFormat().WithBold().WithFill(0xD3D3D3));
    for (int c = 0; c < Columns; ++c) sheet.SetText(1, c + 1, Headers[c]);
    Cell cell;
    for (uint32_t r = 1; r <= rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            MakeCell(r, c, cell);
            if (cell.IsText) sheet.SetText(r + 1, c + 1, cell.Text);
            else sheet.SetNumber(r + 1, c + 1, cell.Number);
        }
    }
    // Auto-fitting runs after the last cell, and its cost falls inside the timed run.
    sheet.AutoFitColumns();
    book.Save();
}

void WriteLibxlsxwriter(uint32_t rows, const std::filesystem::path& path) {
    lxw_workbook_options options = {};
    // In constant-memory mode libxlsxwriter flushes each row when a later row starts, so cells
    // must be written row by row in ascending order, which the loops do.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Detailed Data");
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_bg_color(header, 0xD3D3D3);
    // libxlsxwriter counts from 0, so the header sits in row 0 and data row r stays r, which gives
    // the same layout as our file.
    for (int c = 0; c < Columns; ++c) worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), Headers[c], header);
    Cell cell;
    for (uint32_t r = 1; r <= rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            MakeCell(r, c, cell);
            if (cell.IsText) worksheet_write_string(sheet, r, static_cast<lxw_col_t>(c), cell.Text.c_str(), nullptr);
            else worksheet_write_number(sheet, r, static_cast<lxw_col_t>(c), cell.Number, nullptr);
        }
    }
    // A failed close is only reported, and its time is still counted and printed.
    if (workbook_close(book) != LXW_NO_ERROR) std::fprintf(stderr, "libxlsxwriter failed\n");
}

}  // namespace

int main(int argc, char** argv) {
    const uint32_t rows = argc > 1 ? static_cast<uint32_t>(std::atol(argv[1])) : 1000000;
    const std::filesystem::path folder = argc > 2 ? argv[2] : "/tmp";
    const auto ours = folder / "bench_ours.xlsx";
    const auto oursWithCache = folder / "bench_ours_pivot_cache.xlsx";
    const auto theirs = folder / "bench_libxlsxwriter.xlsx";
    // Ours first, so that the process's peak memory is ours.
    const double oursSeconds = Seconds([&] { WriteOurs(rows, ours, false); });
    const double oursCacheSeconds = Seconds([&] { WriteOurs(rows, oursWithCache, true); });
    // The peak resident size only grows, so reading it here covers our two runs but not the
    // libxlsxwriter run after it.
    const long peak = PeakResidentMegabytes();
    const double theirSeconds = Seconds([&] { WriteLibxlsxwriter(rows, theirs); });
    std::printf("rows: %u x %d columns\n", rows, Columns);
    // file_size returns uintmax_t, which matches %ju on every platform.
    std::printf("ours:                     %.2f s, %ju bytes\n", oursSeconds, static_cast<uintmax_t>(std::filesystem::file_size(ours)));
    std::printf("ours with a pivot cache:  %.2f s, %ju bytes\n", oursCacheSeconds, static_cast<uintmax_t>(std::filesystem::file_size(oursWithCache)));
    std::printf("libxlsxwriter (constant memory): %.2f s, %ju bytes\n", theirSeconds, static_cast<uintmax_t>(std::filesystem::file_size(theirs)));
    std::printf("our peak RSS: %ld MB\n", peak);
    return 0;
}
