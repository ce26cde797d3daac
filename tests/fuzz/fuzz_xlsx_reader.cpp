// Fuzzes the workbook reader and the three sheet readers built on it. The input is the text of the
// package's parts, so that mutations reach the XML instead of dying in the deflate layer: the first
// byte picks the culture, the rest is split at "\n#PART#\n" into the parts listed in PartNames
// (a missing part gets a small valid default; the text "#NONE#" leaves the part out).
//
// Reading may only end with one of the program's own errors; the rows a pass hands out must be
// in ascending order with ascending cells inside the grid, and agree with the pass's summary.
#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ScratchFolder.h"
#include "platform/Culture.h"
#include "platform/Disk.h"
#include "platform/Error.h"
#include "platform/BufferedConsole.h"
#include "platform/xlsx/read/WorkbookReader.h"
#include "platform/xlsx/write/ZipWriter.h"
#include "services/readers/FileReaderService.h"

namespace {

// The first input byte, taken modulo six, picks one of these; a first byte of 7 gives 7 % 6 = 1,
// so "en_US".
const char* const Cultures[] = {"C", "en_US", "en_IN", "de_DE", "ja_JP", "ar_EG"};

// Splits the input after the culture byte into part texts, taken in the order of PartNames.
constexpr std::string_view Separator = "\n#PART#\n";
// A part whose text is exactly this is left out of the archive, so the readers meet a package
// without it.
constexpr std::string_view Omitted = "#NONE#";

// The index here is also the index into Defaults and the position of the piece in the input; index
// 0, the worksheet, always takes the first piece.
const char* const PartNames[] = {
    "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml",
    "xl/workbook.xml",          "xl/_rels/workbook.xml.rels", "[Content_Types].xml",
    "_rels/.rels",              "xl/comments1.xml",     "xl/worksheets/_rels/sheet1.xml.rels",
};
constexpr size_t PartCount = sizeof PartNames / sizeof PartNames[0];

// Spliced into the default texts by literal concatenation.
#define MAIN_NS "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
#define REL_NS "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
#define PKG_REL_NS "http://schemas.openxmlformats.org/package/2006/relationships"

// The valid parts that stand in for pieces the input does not supply: a sheet using shared strings
// 0 and 1, inline strings, a cached formula string, a cell with style 1, a number, a boolean and
// an error cell; styles 1 and 2 point at formats 14 and the custom 164; a comment on F9 tied to
// the sheet through its relationships part.
const char* const Defaults[PartCount] = {
    "<worksheet xmlns=\"" MAIN_NS "\"><sheetData>"
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
    "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>Sub Order No</t></is></c><c r=\"B2\" t=\"inlineStr\"><is><t>Order Date</t></is></c>"
    "<c r=\"C2\" t=\"inlineStr\"><is><t>Final Settlement Amount</t></is></c><c r=\"D2\" t=\"inlineStr\"><is><t>Quantity</t></is></c></row>"
    "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>1</v></c></row>"
    "<row r=\"4\"><c r=\"A4\" t=\"str\"><f>X1</f><v>1001_1</v></c><c r=\"B4\" s=\"1\"><v>45444.75</v></c>"
    "<c r=\"C4\"><v>-12.5</v></c><c r=\"D4\" t=\"b\"><v>1</v></c><c r=\"E4\" t=\"e\"><v>#N/A</v></c></row>"
    "</sheetData></worksheet>",
    "<sst xmlns=\"" MAIN_NS "\"><si><t>Title</t></si><si><r><t>rich</t></r><r><t xml:space=\"preserve\"> _x000D_ text</t></r></si></sst>",
    "<styleSheet xmlns=\"" MAIN_NS "\"><numFmts><numFmt numFmtId=\"164\" formatCode=\"[h]:mm:ss\"/></numFmts>"
    "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>",
    "<workbook xmlns=\"" MAIN_NS "\" xmlns:r=\"" REL_NS "\"><workbookPr/><sheets>"
    "<sheet name=\"Order Payments\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
    "<Relationships xmlns=\"" PKG_REL_NS "\">"
    "<Relationship Id=\"rId1\" Type=\"" REL_NS "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"" REL_NS "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"" REL_NS "/styles\" Target=\"styles.xml\"/></Relationships>",
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>",
    "<Relationships xmlns=\"" PKG_REL_NS "\">"
    "<Relationship Id=\"rId1\" Type=\"" REL_NS "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>",
    "<comments xmlns=\"" MAIN_NS "\"><authors><author>a</author></authors><commentList>"
    "<comment ref=\"F9\" authorId=\"0\"><text><t>note</t></text></comment></commentList></comments>",
    "<Relationships xmlns=\"" PKG_REL_NS "\">"
    "<Relationship Id=\"rId1\" Type=\"" REL_NS "/comments\" Target=\"../comments1.xml\"/></Relationships>",
};

// Holds the package, which is written under one fixed name and overwritten on every run.
const ScratchFolder Scratch;

// Aborting makes the fuzzer keep the input as a crash; the row is printed for the diagnosis, 0
// where no row applies.
[[noreturn]] void Fail(const char* what, uint32_t row) {
    std::fprintf(stderr, "%s (row %u)\n", what, row);
    std::abort();
}

// Consumes the part texts front to back: "A\n#PART#\nB" gives sheet "A", shared strings "B" and
// the seven defaults; "A\n#PART#\n" leaves an empty remainder, so shared strings get their
// default; an empty input writes an empty sheet part. Pieces beyond the ninth are ignored.
std::filesystem::path WritePackage(std::string_view parts) {
    const std::filesystem::path path = Scratch.Path() / "123_statement.xlsx";
    // Written in place, without the atomic replacement's sync, which would slow every run.
    RealDisk disk;
    // O_TRUNC drops the previous run's bytes, so a shorter package leaves no old tail behind.
    Disk::File file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600), path);
    if (file.Descriptor() < 0) Fail("cannot create the package", 0);
    Xlsx::ZipWriter zip(disk, file);
    for (size_t i = 0; i < PartCount; ++i) {
        std::string_view text = Defaults[i];
        // Once the input is used up the defaults apply, but the first part is always taken from
        // the input, even when it is empty.
        if (!parts.empty() || i == 0) {
            const size_t end = parts.find(Separator);
            text = parts.substr(0, end);
            // Without another separator the last piece has been taken, and the remainder becomes
            // empty.
            parts = end == std::string_view::npos ? std::string_view() : parts.substr(end + Separator.size());
        }
        if (text != Omitted) zip.WriteEntry(PartNames[i], text);
    }
    // Must run before the readers open the file.
    zip.Finish();
    return path;
}

// Reads every sheet cell by cell and checks what the pass hands out.
void ReadEverySheet(const std::filesystem::path& path) {
    // A package the reader cannot open throws an Error, which the caller swallows.
    const WorkbookReader workbook(path);
    for (size_t sheet = 0; sheet < workbook.Sheets().size(); ++sheet) {
        // previousRow starts at 0 so the first row must be 1 or above; top and left start at the
        // largest value so the first row's numbers replace them.
        uint32_t previousRow = 0, rows = 0;
        uint32_t top = UINT32_MAX, bottom = 0, left = UINT32_MAX, right = 0;
        // The callback sees each used row in turn; the summary it returns is checked below against
        // what the callback counted.
        const SheetSummary summary = workbook.ReadUsedRows(sheet, [&](const SheetRow& row) {
            // Rows must rise strictly and stay within the grid's 1048576 rows; cells likewise
            // within its 16384 columns.
            if (row.Number <= previousRow || row.Number > 1048576) Fail("rows out of order or beyond the grid", row.Number);
            if (row.Cells.empty()) Fail("a used row without used cells", row.Number);
            previousRow = row.Number;
            ++rows;
            uint32_t previousColumn = 0;
            for (const SheetCell& cell : row.Cells) {
                if (cell.Column <= previousColumn || cell.Column > 16384) Fail("cells out of order or beyond the grid", row.Number);
                previousColumn = cell.Column;
                try {
                    // A cell whose text cannot be made may throw an Error; it is swallowed so the
                    // checks go on with the rest of the row.
                    row.Text(cell.Column);
                } catch (const Error&) {
                }
            }
            top = std::min(top, row.Number);
            // Rows rise, so the latest row is the lowest so far.
            bottom = row.Number;
            // Cells rise within a row, so its first and last cells hold its smallest and largest
            // columns.
            left = std::min(left, row.Cells.front().Column);
            right = std::max(right, row.Cells.back().Column);
        });
        if (summary.UsedRowCount != rows) Fail("the summary counts other rows than were handed out", rows);
        // A sheet with no rows handed out must have no used range, and one with rows must have
        // one.
        if (summary.UsedRange.has_value() != (rows > 0)) Fail("a used range without used rows, or none with", rows);
        if (summary.UsedRange && (summary.UsedRange->TopLeft.Row != top || summary.UsedRange->BottomRight.Row != bottom ||
                                  summary.UsedRange->TopLeft.Column != left || summary.UsedRange->BottomRight.Column != right))
            Fail("the used range is not the rectangle over the used cells", rows);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no culture byte, so it is skipped.
    if (size == 0) return 0;
    // The readers' warnings are collected and dropped; they never ask anything.
    BufferedConsole console("");
    // Reset to no console before the local BufferedConsole goes out of scope, so no pointer to it
    // outlives the run.
    Console::SetCurrent(&console);
    Culture::SetCurrent(Cultures[data[0] % (sizeof Cultures / sizeof Cultures[0])]);
    const auto path = WritePackage(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

    // Failed checks abort past this catch; only the program's own errors end the pass quietly.
    try {
        ReadEverySheet(path);
    } catch (const Error&) {
    }
    // Each reader reads the same package in its own try, so one reader's error still lets the
    // others run.
    const FileReaderService reader;
    try {
        TextStore texts;
        reader.ReadOrderPaymentsXlsx(path.string(), texts);
    } catch (const Error&) {
    }
    try {
        reader.ReadAdsCostSheet(path.string());
    } catch (const Error&) {
    }
    try {
        reader.ReadProductPriceXlsx(path.string());
    } catch (const Error&) {
    }
    Console::SetCurrent(nullptr);
    return 0;
}
