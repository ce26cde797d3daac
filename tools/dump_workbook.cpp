// Prints what the workbook reader sees in an .xlsx file, as JSON on standard output: every sheet
// with its used range, used row count and the text of every used cell under the culture of the
// environment (LC_ALL / LANG). A cell whose text cannot be given shows its error instead; a file
// that cannot be read gives {"error": message}. Used by the interop tests.
//
//   dump_workbook FILE.xlsx
#include <cstdio>
#include <exception>
#include <string>

#include "platform/Error.h"
#include "platform/JsonString.h"
#include "platform/xlsx/read/WorkbookReader.h"

namespace {

std::string DumpSheet(const WorkbookReader& workbook, size_t index) {
    const WorkbookReader::Sheet& sheet = workbook.Sheets()[index];
    std::string cells;
    const SheetSummary summary = workbook.ReadUsedRows(index, [&](const SheetRow& row) {
        for (const SheetCell& cell : row.Cells) {
            cells += cells.empty() ? "\n   " : ",\n   ";
            cells += "{\"ref\": " + JsonString(CellReference{row.Number, cell.Column}.ToString());
            try {
                cells += ", \"text\": " + JsonString(row.Text(cell.Column)) + "}";
            } catch (const Error& error) {
                cells += ", \"text\": null, \"error\": " + JsonString(error.what()) + "}";
            }
        }
    });
    return "  {\"name\": " + JsonString(sheet.Name) + ", \"state\": " + JsonString(sheet.State) +
           ", \"worksheet\": " + (sheet.IsWorksheet ? "true" : "false") + ", \"used_range\": " +
           (summary.UsedRange ? JsonString(summary.UsedRange->ToString()) : "null") +
           ", \"used_row_count\": " + std::to_string(summary.UsedRowCount) + ", \"cells\": [" + cells + "]}";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dump_workbook FILE.xlsx\n");
        return 2;
    }
    std::string json;
    try {
        const WorkbookReader workbook(argv[1]);
        json = std::string("{\"date1904\": ") + (workbook.Date1904() ? "true" : "false") + ", \"sheets\": [\n";
        for (size_t i = 0; i < workbook.Sheets().size(); ++i) json += (i ? ",\n" : "") + DumpSheet(workbook, i);
        json += "\n]}\n";
    } catch (const Error& error) {
        json = "{\"error\": " + JsonString(error.what()) + ", \"type\": " + JsonString(error.TypeName()) + "}\n";
    }
    std::fputs(json.c_str(), stdout);
    return 0;
}
