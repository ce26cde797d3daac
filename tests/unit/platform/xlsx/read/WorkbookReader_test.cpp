/*
 * Tests the workbook reader against small packages that TestWorkbook builds and saves in a
 * temporary folder. Cell values come out as culture text, and dates follow the number format and
 * the 1900 or 1904 date system. Comments widen the used range, and damaged or hostile files raise
 * InvalidDataException naming the file. Most tests go through Read, which runs ReadUsedRows on one
 * sheet and flattens each handed-out cell into its reference and text. One vector comparison then
 * covers order, position and value. Every test runs under the fixture's C culture unless it opens
 * its own scope.
 */
#include "platform/xlsx/read/WorkbookReader.h"

#include <gtest/gtest.h>

#include "platform/CultureScope.h"
#include "platform/Error.h"
#include "platform/xlsx/TestWorkbook.h"

namespace {

// Collects what one ReadUsedRows pass yields: the summary it returns, each cell as a string, and
// the row numbers in the order the callback received them.
struct ReadSheet {
    SheetSummary Summary;
    std::vector<std::string> Cells;  // "A1=text" in reading order; "A1!" for a cell whose text raises
    std::vector<uint32_t> RowNumbers;
};

// Opens the workbook afresh on each call and reads the zero-based sheet index `sheet`. A cell
// whose Text throws InvalidDataException is logged as "A1!" and reading goes on, so one bad cell
// does not hide the cells after it.
ReadSheet Read(const std::filesystem::path& path, size_t sheet = 0) {
    const WorkbookReader workbook(path);
    ReadSheet result;
    result.Summary = workbook.ReadUsedRows(sheet, [&](const SheetRow& row) {
        result.RowNumbers.push_back(row.Number);
        for (const SheetCell& cell : row.Cells) {
            // Columns are one-based here, since row.Text(1) gives column A in the date test below.
            const std::string reference = CellReference{row.Number, cell.Column}.ToString();
            try {
                result.Cells.push_back(reference + "=" + row.Text(cell.Column));
            } catch (const InvalidDataException&) {
                result.Cells.push_back(reference + "!");
            }
        }
    });
    return result;
}

class WorkbookReaderTest : public ::testing::Test {
protected:
    // The C culture pins dates and decimals to forms such as 06/01/2024 18:00:00 and 1234.5. It is
    // declared before folder_, so it is set up first and torn down last.
    CultureScope invariant_{"C"};
    // Save without a file name writes book.xlsx into this folder, which is the name the size-limit
    // message quotes.
    TempFolder folder_;
};

TEST_F(WorkbookReaderTest, GivesEveryValueKindAsCultureText) {
    // The shared strings hold a plain entry, a rich entry whose phonetic run must not be read, an
    // entry with _xHHHH_ escapes, and an empty entry. The row holds one cell of every type
    // attribute, plus a styled number, a formula with no cached value and a cell that has only a
    // style.
    const auto path =
        TestWorkbook()
            .SharedStrings("<si><t>plain</t></si>"
                           "<si><r><t>ri</t></r><r><rPr><b/></rPr><t>ch</t></r><rPh><t>PHONETIC</t></rPh></si>"
                           "<si><t>a_x000D_b _x005F_x000D_</t></si><si><t/></si>")
            .SheetXml("Data",
                      "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c><c r=\"C2\" t=\"s\"><v>1</v></c>"
                      "<c r=\"D2\" t=\"s\"><v>2</v></c><c r=\"E2\" t=\"s\"><v>3</v></c>"
                      "<c r=\"F2\" t=\"str\"><f>X</f><v>ok_x0041_</v></c><c r=\"G2\" t=\"b\"><v>1</v></c>"
                      "<c r=\"H2\" t=\"e\"><v>#N/A</v></c><c r=\"I2\"><v>1234.5</v></c>"
                      "<c r=\"J2\" s=\"1\"><v>45444.75</v></c><c r=\"K2\" t=\"d\"><v>2024-06-01T10:30:00</v></c>"
                      "<c r=\"L2\"><f>SUM(A1)</f></c><c r=\"M2\" s=\"7\"/><c r=\"N2\"><v>1E+16</v></c></row>")
            .Save(folder_);
    const ReadSheet sheet = Read(path);
    // Rich runs join into "rich" and the phonetic text is dropped. E2, the empty string, and M2,
    // which has only a style, are not listed. J2 uses a date style: serial 45444.75 is 2024-06-01
    // plus 0.75 of a day, which is 18:00. K2, an ISO date cell, comes back as serial 45444.4375,
    // because 10:30 is 0.4375 of a day. L2 raises because its formula has no value.
    EXPECT_EQ((std::vector<std::string>{"B2=plain", "C2=rich", "D2=a\rb _x000D_", "F2=okA", "G2=TRUE",
                                        "H2=#N/A", "I2=1234.5", "J2=06/01/2024 18:00:00", "K2=45444.4375",
                                        "L2!", "N2=1E+16"}),
              sheet.Cells);
    ASSERT_TRUE(sheet.Summary.UsedRange);
    EXPECT_EQ("B2:N2", sheet.Summary.UsedRange->ToString());
}

TEST_F(WorkbookReaderTest, DatesAndDurationsFollowTheNumberFormatAndTheDateSystem) {
    // Style index 1 points at built-in 22, a date. Index 2 points at custom format 164, which
    // shows elapsed hours. Index 3 points at id 14, which the file redefines as 0.0, so C1 reads
    // as a plain 2.5 and the file's own code wins over the built-in meaning.
    const std::string styles =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<numFmts><numFmt numFmtId=\"164\" formatCode=\"[h]:mm:ss.000\"/><numFmt numFmtId=\"14\" formatCode=\"0.0\"/>"
        "</numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"22\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/>"
        "</cellXfs></styleSheet>";
    // B1 is 1.5 days plus 0.0000057870370 of a day, and that fraction times 86400 is 0.5 s, so it
    // shows as 36:00:00.5. D1, -0.25 of a day, shows as -6:00:00.
    const std::string data = "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c><c r=\"B1\" s=\"2\"><v>1.5000057870370</v></c>"
                             "<c r=\"C1\" s=\"3\"><v>2.5</v></c><c r=\"D1\" s=\"2\"><v>-0.25</v></c></row>";
    // Serial 0 lands on 12/30/1899 in the 1900 system, and on 01/01/1904 once the workbook
    // declares the 1904 system.
    const ReadSheet sheet1900 = Read(TestWorkbook().SheetXml("S", data).Part("xl/styles.xml", styles).Save(folder_, "a.xlsx"));
    EXPECT_EQ((std::vector<std::string>{"A1=12/30/1899 00:00:00", "B1=36:00:00.5", "C1=2.5", "D1=-6:00:00"}),
              sheet1900.Cells);
    const ReadSheet sheet1904 =
        Read(TestWorkbook().Date1904().SheetXml("S", data).Part("xl/styles.xml", styles).Save(folder_, "b.xlsx"));
    EXPECT_EQ("A1=01/01/1904 00:00:00", sheet1904.Cells.front());

    // Re-reads the a.xlsx saved above under German conventions, which give day-first dates and a
    // comma before the fraction; this scope ends before the fixture's C scope does.
    CultureScope german("de_DE");
    const WorkbookReader workbook(folder_ / "a.xlsx");
    workbook.ReadUsedRows(0, [](const SheetRow& row) {
        EXPECT_EQ("30.12.1899 00:00:00", row.Text(1));
        EXPECT_EQ("36:00:00,5", row.Text(2));
        EXPECT_EQ("2,5", row.Text(3));
    });
}

TEST_F(WorkbookReaderTest, CommentsMakeCellsAndRowsUsed) {
    // The comments part is reached only through the sheet's relationships file. Its refs include
    // G3 and A1, whose rows the sheet data never mentions, and a lowercase d9, which the
    // expectations show is read as D9.
    const auto path =
        TestWorkbook()
            .SheetXml("S", "<row r=\"2\"><c r=\"B2\"><v>1</v></c><c r=\"C2\" s=\"1\"/></row>"
                           "<row r=\"5\"><c r=\"A5\"><v>2</v></c></row>")
            .Part("xl/worksheets/_rels/sheet1.xml.rels",
                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"c\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                  "comments\" Target=\"../comments1.xml\"/></Relationships>")
            .Part("xl/comments1.xml",
                  "<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><commentList>"
                  "<comment ref=\"C2\"/><comment ref=\"G3\"/><comment ref=\"A1\"/><comment ref=\"d9\"/>"
                  "</commentList></comments>")
            .Save(folder_);
    const ReadSheet sheet = Read(path);
    // Rows 1, 3 and 9 exist only through comments, yet they are handed out in ascending order
    // among the data rows. C2, which has only a style, is listed because its comment makes it
    // used.
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3, 5, 9}), sheet.RowNumbers);
    EXPECT_EQ((std::vector<std::string>{"A1=", "B2=1", "C2=", "G3=", "A5=2", "D9="}), sheet.Cells);
    EXPECT_EQ("A1:G9", sheet.Summary.UsedRange->ToString());
    EXPECT_EQ(5u, sheet.Summary.UsedRowCount);
}

TEST_F(WorkbookReaderTest, RowsAndCellsWithoutReferencesFollowTheirPredecessors) {
    // A row without r follows the previous row, and a cell without r follows the previous cell. So
    // the first row is 1 with cells A1, C1 and D1, the bare <row/> is 2, and the row after 7 is 8.
    const auto path = TestWorkbook()
                          .SheetXml("S", "<row><c><v>1</v></c><c r=\"C1\"><v>3</v></c><c><v>4</v></c></row>"
                                         "<row/><row r=\"7\"><c t=\"inlineStr\"><is><t></t></is></c><c><v>5</v></c></row>"
                                         "<row><c r=\"B8\"><v>6</v></c><c r=\"A8\"><v>7</v></c><c r=\"B8\"><v>8</v></c></row>")
                          .Save(folder_);
    const ReadSheet sheet = Read(path);
    // Row 8 names B8, then A8, then B8 again, and the output lists the cells in column order with
    // the later B8 kept. A7, an empty inline string, is not listed. The empty row 2 is not
    // counted, which leaves 3 used rows.
    EXPECT_EQ((std::vector<std::string>{"A1=1", "C1=3", "D1=4", "B7=5", "A8=7", "B8=8"}), sheet.Cells);
    EXPECT_EQ("A1:D8", sheet.Summary.UsedRange->ToString());
    EXPECT_EQ(3u, sheet.Summary.UsedRowCount);
}

TEST_F(WorkbookReaderTest, FindsSheetsByNameCaseBlindAndSkipsChartSheets) {
    auto book = TestWorkbook().SheetXml("Chart", "").SheetXml("ORDER payments", "").SheetXml("Ads Cost", "");
    auto parts = book.Parts();
    for (auto& [name, content] : parts) {
        // Only the workbook relationships are edited, turning the first sheet's relationship into
        // a chartsheet that targets chartsheets/sheet1.xml, a part the package does not contain.
        if (name == "xl/_rels/workbook.xml.rels") {
            const std::string from = "relationships/worksheet\" Target=\"worksheets/sheet1.xml";
            content.replace(content.find(from), from.size(), "relationships/chartsheet\" Target=\"chartsheets/sheet1.xml");
        }
    }
    WriteZip(folder_ / "charts.xlsx", parts);
    const WorkbookReader workbook(folder_ / "charts.xlsx");
    ASSERT_EQ(3u, workbook.Sheets().size());
    EXPECT_FALSE(workbook.Sheets()[0].IsWorksheet);
    // FindWorksheet ignores case and returns an index into Sheets(). It gives no result for a
    // chart sheet even when the name matches.
    EXPECT_EQ(1u, workbook.FirstWorksheet());
    EXPECT_EQ(1u, workbook.FindWorksheet("Order Payments"));
    EXPECT_EQ(2u, workbook.FindWorksheet("ads cost"));
    EXPECT_FALSE(workbook.FindWorksheet("Chart"));
    // Reading the chart sheet neither throws nor calls back, and it yields no used range.
    EXPECT_FALSE(workbook.ReadUsedRows(0, [](const SheetRow&) { FAIL(); }).UsedRange);
}

TEST_F(WorkbookReaderTest, OnlySelectedColumnsAreHandedOutWhileEveryUsedCellCounts) {
    // As the expectations show, the TestCell entries fill columns from A in list order: row 1
    // fills A1 to C1, row 2 only A2, and row 4 only C4.
    const auto path = TestWorkbook()
                          .Sheet("S", {{1, {TestCell::Text("a"), TestCell::Empty(), TestCell::Text("c")}},
                                       {2, {TestCell::Formula("1+1")}},
                                       {4, {TestCell::Empty(), TestCell::Empty(), TestCell::Number("3")}}})
                          .Save(folder_);
    const WorkbookReader workbook(path);
    std::vector<std::string> rows;
    const SheetSummary summary = workbook.ReadUsedRows(0, ColumnSelection::Only({3}), [&](const SheetRow& row) {
        std::string cells;
        for (const SheetCell& cell : row.Cells) cells += CellReference{row.Number, cell.Column}.ToString();
        rows.push_back(std::to_string(row.Number) + ":" + cells);
    });
    // Each used row is handed out even when none of its cells is selected, as row 2 shows. The
    // range and the row count still cover column A.
    EXPECT_EQ((std::vector<std::string>{"1:C1", "2:", "4:C4"}), rows);
    EXPECT_EQ("A1:C4", summary.UsedRange->ToString());
    EXPECT_EQ(3u, summary.UsedRowCount);
}

TEST_F(WorkbookReaderTest, TextHandedOutPerSheetIsBounded) {
    // One long shared string shown in column A of enough rows to pass the bound, column B plain.
    const std::string longText(32000, 'x');
    // This is one row more than the bound allows at 32000 bytes a row, so the text of column A
    // passes MaxSheetTextBytes on the last row.
    const uint64_t rows = WorksheetReader::MaxSheetTextBytes / longText.size() + 1;
    std::string data;
    // The rows carry no r, so they are numbered 1 to rows. Every A cell points at the single
    // shared string 0, so the package stays small while the text handed out grows.
    for (uint64_t row = 1; row <= rows; ++row) data += "<row><c t=\"s\"><v>0</v></c><c><v>1</v></c></row>";
    const auto path = TestWorkbook().SharedStrings("<si><t>" + longText + "</t></si>").SheetXml("S", data).Save(folder_);
    const WorkbookReader workbook(path);
    uint64_t seen = 0;
    // Reading only column B never touches the long text, so the whole sheet passes and every row
    // is counted.
    EXPECT_EQ(rows, workbook.ReadUsedRows(0, ColumnSelection::Only({2}), [&](const SheetRow&) { ++seen; }).UsedRowCount);
    EXPECT_EQ(rows, seen);
    try {
        // Read with all columns, the same file fails, and the message names the file, the sheet
        // and the limit.
        workbook.ReadUsedRows(0, [](const SheetRow&) {});
        ADD_FAILURE() << "no error";
    } catch (const InvalidDataException& error) {
        EXPECT_EQ("The workbook \"book.xlsx\" is too large to read: the sheet \"S\" holds more than 256 MB of text in "
                  "the columns read.",
                  std::string(error.what()));
    }
}

// Sets the uncompressed size that the central directory declares for the entry `name`.
void ForgeDeclaredSize(const std::filesystem::path& path, const std::string& name, uint32_t size) {
    std::string bytes = ReadFileBytes(path);
    const std::string header = std::string("PK\x01\x02", 4);
    // Walks every central directory header, each starting with the signature PK\x01\x02. Headers
    // of other entries are skipped by their name.
    for (size_t at = bytes.find(header); at != std::string::npos; at = bytes.find(header, at + 1)) {
        // Reads the little-endian 16-bit field at `offset` bytes from the start of the header.
        const auto field = [&](size_t offset) {
            return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + offset])) |
                   static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + offset + 1])) << 8;
        };
        // The file name starts 46 bytes into the header, and its length is the 16-bit field at
        // offset 28. So only a header naming exactly `name`, with the same length and bytes, is
        // changed.
        if (bytes.compare(at + 46, field(28), name) != 0) continue;
        // Writes `size` into the 32-bit little-endian uncompressed-size field at offset 24. The
        // local header and the compressed data stay as they were, so only the directory's claim
        // changes.
        for (int i = 0; i < 4; ++i) bytes[at + 24 + i] = static_cast<char>(size >> (8 * i));
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(WorkbookReaderTest, HostileOrDamagedFilesAreClearErrorsForTheFile) {
    const std::string cell = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
    const std::string strings = "<si><t>x</t></si>";
    struct Case {
        const char* Name;
        std::vector<std::pair<std::string, std::string>> Parts;
        const char* MessagePart;
    };
    // Each case starts from a valid one-sheet workbook whose A1 points at shared string 0, then
    // removes or replaces a single part, so the named fault is the only one.
    const auto book = [&](const std::string& data) { return TestWorkbook().SharedStrings(strings).SheetXml("S", data); };
    // The fragment each message must hold is the part, cell, row or limit at fault. After XFD, a
    // cell without a reference would fall in column 16385, and the message names 16384. The inline
    // value of 65 MB exceeds 64 MB. The dangling case replaces the relationships with a single
    // sharedStrings entry, so the sheet's rId1 points nowhere.
    const std::vector<Case> cases = {
        {"missing sheet part", book(cell).Without("xl/worksheets/sheet1.xml").Parts(), "xl/worksheets/sheet1.xml"},
        {"missing shared strings", book(cell).Without("xl/sharedStrings.xml").Parts(), "xl/sharedStrings.xml"},
        {"broken shared strings", book(cell).Part("xl/sharedStrings.xml", "<sst><si><t>x</si></sst>").Parts(),
         "not well-formed"},
        {"missing styles", book(cell).Without("xl/styles.xml").Parts(), "xl/styles.xml"},
        {"broken styles", book(cell).Part("xl/styles.xml", "<styleSheet>").Parts(), "xl/styles.xml"},
        {"DTD in a sheet",
         book(cell).Part("xl/worksheets/sheet1.xml", "<!DOCTYPE worksheet [<!ENTITY a \"aaaa\">]><worksheet>&a;</worksheet>")
             .Parts(),
         "DTD"},
        {"entity declaration in shared strings",
         book(cell).Part("xl/sharedStrings.xml", "<!DOCTYPE sst SYSTEM \"file:///etc/passwd\"><sst/>").Parts(), "DTD"},
        {"column beyond XFD", book("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>").Parts(), "XFE1"},
        {"row beyond 1048576", book("<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>").Parts(), "1048577"},
        {"cell after XFD without reference", book("<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>").Parts(),
         "16384"},
        {"shared string index out of range", book("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>").Parts(),
         "shared string"},
        {"rows out of order", book("<row r=\"3\"/><row r=\"2\"/>").Parts(), "ascending"},
        {"row with an endless value",
         book("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + std::string(65 << 20, 'a') + "</t></is></c></row>")
             .Parts(),
         "more than 64 MB"},
        {"not a workbook", {{"_rels/.rels", "<Relationships/>"}, {"word/document.xml", "<document/>"}}, "not an Excel"},
        // Without a way to its sheets a workbook would read as empty, or another sheet in place of
        // the one asked for.
        {"missing workbook part", book(cell).Without("xl/workbook.xml").Parts(), "xl/workbook.xml"},
        {"missing workbook relationships", book(cell).Without("xl/_rels/workbook.xml.rels").Parts(),
         "xl/_rels/workbook.xml.rels"},
        {"dangling sheet reference",
         book(cell).Part("xl/_rels/workbook.xml.rels",
                         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rIdT\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                         "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>")
             .Parts(),
         "rId1"},
    };
    // WriteZip overwrites bad.xlsx for each case. Any exception other than InvalidDataException
    // escapes the loop and fails the whole test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteZip(folder_ / "bad.xlsx", c.Parts);
        try {
            // Read also reads sheet 0, so faults that only appear when the sheet or its shared
            // strings are read are reached too.
            Read(folder_ / "bad.xlsx");
            ADD_FAILURE() << "no error";
        } catch (const InvalidDataException& error) {
            EXPECT_NE(std::string::npos, std::string(error.what()).find("bad.xlsx")) << error.what();
            EXPECT_NE(std::string::npos, std::string(error.what()).find(c.MessagePart)) << error.what();
        }
    }
}

TEST_F(WorkbookReaderTest, FilesThatAreNoArchiveOrAreTruncatedAreRefused) {
    // The two files are CSV text under an .xlsx name, and the first half of a valid package, which
    // lacks the zip central directory kept at the end.
    std::ofstream(folder_ / "text.xlsx") << "Sub Order No,Amount\n1,2\n";
    const auto whole = TestWorkbook().SheetXml("S", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>").Save(folder_);
    const std::string bytes = ReadFileBytes(whole);
    std::ofstream(folder_ / "truncated.xlsx", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    for (const char* name : {"text.xlsx", "truncated.xlsx"}) {
        SCOPED_TRACE(name);
        try {
            // The constructor alone must already refuse both files.
            WorkbookReader{folder_ / name};
            ADD_FAILURE() << "no error";
        } catch (const InvalidDataException& error) {
            EXPECT_NE(std::string::npos, std::string(error.what()).find(name)) << error.what();
        }
    }
    // A file that does not exist raises IOException, not InvalidDataException.
    EXPECT_THROW(WorkbookReader{folder_ / "missing.xlsx"}, IOException);
}

TEST_F(WorkbookReaderTest, AnAbsurdDeclaredPartSizeIsRefusedBeforeReading) {
    const auto path = TestWorkbook().SharedStrings("<si><t>x</t></si>").Save(folder_);
    // 0xFFFFFFF0 is just under 4 GiB, far beyond the real part. The message must name the part and
    // a limit in MB.
    ForgeDeclaredSize(path, "xl/sharedStrings.xml", 0xFFFFFFF0u);
    try {
        // The refusal must come from the constructor, before any sheet is read.
        WorkbookReader workbook(path);
        FAIL() << "no error";
    } catch (const InvalidDataException& error) {
        EXPECT_NE(std::string::npos, std::string(error.what()).find("xl/sharedStrings.xml")) << error.what();
        EXPECT_NE(std::string::npos, std::string(error.what()).find("MB")) << error.what();
    }
}

}  // namespace
