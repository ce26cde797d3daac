/*
 * Tests FileReaderService::ReadOrderPaymentsXlsx on workbooks that TestWorkbook saves into a
 * temporary folder. The tests cover which sheet is read, which used row starts the data, how cells
 * become typed PaymentRow fields, and how failing rows are warned about and skipped. They also
 * check the summary line and the status line's row count, and that statements which are small on
 * disk but huge in memory are read in a forked child limited to 1 GiB of address space. Every test
 * runs under the "C" culture with a capturing console.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <new>

#include "platform/CultureScope.h"
#include "platform/Disk.h"
#include "platform/Error.h"
#include "platform/xlsx/TestWorkbook.h"
#include "platform/xlsx/write/ZipWriter.h"
#include "services/CapturingConsole.h"
#include "services/FileReaderService.h"
#include "RecordingProgressLine.h"
#include "RowBuilders.h"

namespace {

using C = TestCell;

// The ten columns the reader takes, as they appear in a statement's header row.
const std::vector<TestCell> Headers = {
    C::Text("Sub Order No"), C::Text("Order Date"), C::Text("Payment Date"), C::Text("Supplier SKU"),
    C::Text("Live Order Status"), C::Text("Recovery Reason"), C::Text("Claims"), C::Text("Quantity"),
    C::Text("Final Settlement Amount (INR)"), C::Text("Recovery Amount")};

class PaymentsSheetReaderTest : public ::testing::Test {
protected:
    // Saves the book into the test's folder and reads it back, sharing the fixture's TextStore.
    std::vector<PaymentRow> Read(const TestWorkbook& book) {
        return FileReaderService().ReadOrderPaymentsXlsx(book.Save(folder_).string(), texts_);
    }

    TextStore texts_;
    CultureScope invariant_{"C"};
    CapturingConsole console_;
    TempFolder folder_;
};

// Rows 3, 4 and 5 are used and row 6 is absent, so row 7 is the fourth used row and the first data
// row. Row 9 has only its ninth column filled.
TEST_F(PaymentsSheetReaderTest, ReadsDataFromTheFourthUsedRowWithTypedValues) {
    const auto rows = Read(TestWorkbook().Sheet(
        "Order Payments",
        {{3, {C::Text("Payments to date")}},
         {4, Headers},
         {5, {C::Text("(amounts in INR)")}},
         {7, {C::Text("SO-1"), C::Text("2024-06-01"), C::Date("45444"), C::Text("SKU-A"), C::Text("Delivered"),
              C::Empty(), C::Number("-12.5"), C::Number("2"), C::Text("1,234.50"), C::Empty()}},
         {9, {C::Empty(), C::Empty(), C::Empty(), C::Empty(), C::Empty(), C::Empty(), C::Empty(), C::Empty(),
              C::Number("99")}}}));
    EXPECT_EQ("Read 2 rows from XLSX Order Payments sheet.\n", console_.Output());
    ASSERT_EQ(2u, rows.size());
    const PaymentRow& row = rows[0];
    EXPECT_EQ("SO-1", row.SubOrderNo);
    EXPECT_EQ("so-1", row.SubOrderKey);
    // The order date comes from the text "2024-06-01"; the payment date comes from date serial
    // 45444, which is the same day.
    EXPECT_EQ(DateTime::FromParts(2024, 6, 1), row.OrderDate);
    EXPECT_EQ(DateTime::FromParts(2024, 6, 1), row.PaymentDate);
    EXPECT_EQ("SKU-A", row.SupplierSKU);
    EXPECT_EQ("Delivered", row.LiveOrderStatus);
    EXPECT_EQ("", row.RecoveryReason);
    EXPECT_EQ(Decimal(-125) / Decimal(10), row.Claims);
    EXPECT_EQ(2, row.Quantity);
    ASSERT_TRUE(row.FinalSettlementAmount);
    // The commas are removed from the text "1,234.50" and both decimal places are kept.
    EXPECT_EQ("1234.50", row.FinalSettlementAmount->ToPlainString());
    EXPECT_EQ(std::nullopt, row.Recovery);
    // A totals row with an empty sub-order number is kept as it is.
    EXPECT_EQ("", rows[1].SubOrderNo);
    EXPECT_EQ(Decimal(99), rows[1].FinalSettlementAmount);
    EXPECT_EQ(std::nullopt, rows[1].OrderDate);
}

TEST_F(PaymentsSheetReaderTest, AFailingRowIsReportedAndSkipped) {
    // No sheet is named Order Payments, so the first sheet is read. Row 4 is its fourth used row,
    // so row 3 ("-") is taken as the note row.
    const auto rows = Read(TestWorkbook().Sheet(
        "Sheet1", {{1, {C::Text("Title")}},
                   {2, {C::Text("Sub Order No"), C::Text("Qty"), C::Text("Claims")}},
                   {3, {C::Text("-")}},
                   {4, {C::Text("A"), C::Number("1")}},
                   {5, {C::Text("B"), C::Number("3000000000")}},
                   {6, {C::Text("C"), C::Number("1"), C::Formula("1/0")}},
                   {7, {C::Text("D"), C::Number("2.9")}}}));
    // Rows fail in sheet order: B because 3,000,000,000 does not fit an Int32, C because C6 holds
    // an unsaved formula result. Their warnings come before the count, which leaves them out.
    EXPECT_EQ("Warning: could not parse an XLSX payment row: Value was either too large or too small for an Int32.\n"
              "Warning: could not parse an XLSX payment row: Cell C6 of the sheet \"Sheet1\" holds a formula whose "
              "result was not saved with the workbook.\n"
              "Read 2 rows from XLSX Order Payments sheet.\n",
              console_.Output());
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ("A", rows[0].SubOrderNo);
    EXPECT_EQ("D", rows[1].SubOrderNo);
    // The "Qty" header feeds Quantity, and 2.9 is truncated to 2.
    EXPECT_EQ(2, rows[1].Quantity);
    // Without a status column every row is "Unknown"; without a recovery column nothing matches.
    EXPECT_EQ("Unknown", rows[0].LiveOrderStatus);
    EXPECT_EQ(std::nullopt, rows[0].Recovery);
    EXPECT_EQ(std::nullopt, rows[0].SupplierSKU);
}

TEST_F(PaymentsSheetReaderTest, ChoosesTheSheetByNameElseTheFirst) {
    const std::vector<std::pair<int, std::vector<TestCell>>> other = {
        {1, {C::Text("t")}}, {2, {C::Text("Sub Order No")}}, {3, {C::Text("-")}}, {4, {C::Text("other")}}};
    const std::vector<std::pair<int, std::vector<TestCell>>> payments = {
        {1, {C::Text("t")}}, {2, {C::Text("Sub Order No")}}, {3, {C::Text("-")}}, {4, {C::Text("payments")}}};
    // The name match ignores case, so "ORDER PAYMENTS" is read although "Summary" comes first.
    auto rows = Read(TestWorkbook().Sheet("Summary", other).Sheet("ORDER PAYMENTS", payments));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("payments", rows[0].SubOrderNo);
    // "Payments" alone is no match, so the first sheet is read.
    rows = Read(TestWorkbook().Sheet("Summary", other).Sheet("Payments", payments));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("other", rows[0].SubOrderNo);
}

TEST_F(PaymentsSheetReaderTest, HeadersDirectlyAboveTheDataLoseTheFirstDataRow) {
    // The fourth used row is row 4, so "first", in row 3, is taken as the note row and dropped.
    const auto rows = Read(TestWorkbook().Sheet(
        "S", {{1, {C::Text("Title")}}, {2, {C::Text("Sub Order No")}}, {3, {C::Text("first")}}, {4, {C::Text("second")}}}));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("second", rows[0].SubOrderNo);
}

TEST_F(PaymentsSheetReaderTest, CountsTheDataRowsOnTheStatusLine) {
    RecordingProgressLine progress;
    console_.ReportProgressTo(progress);
    Read(TestWorkbook().Sheet("Order Payments", {{1, {C::Text("t")}},
                                                 {2, Headers},
                                                 {3, {C::Text("-")}},
                                                 {4, {C::Text("SO-1")}},
                                                 {6, {C::Text("SO-2"), C::Text("not a date")}}}));
    // Both data rows count, including SO-2 whose order date text is not a date.
    EXPECT_EQ(progress.Rows, 2) << "the title, header and note rows are no data";
}

TEST_F(PaymentsSheetReaderTest, EmptyAndHeaderOnlySheets) {
    // A sheet with only one styled empty cell gives no rows and prints nothing, not even the
    // count.
    EXPECT_TRUE(Read(TestWorkbook().SheetXml("Order Payments", "<row r=\"1\"><c r=\"A1\" s=\"1\"/></row>")).empty());
    EXPECT_EQ("", console_.Output());
    EXPECT_TRUE(Read(TestWorkbook().Sheet("Order Payments", {{1, {C::Text("t")}}, {2, Headers}, {3, {C::Text("-")}}}))
                    .empty());
    // Once header and note rows are present, the count line is printed even for zero rows.
    EXPECT_EQ("Read 0 rows from XLSX Order Payments sheet.\n", console_.Output());
}

// Statements that are small files but large in memory, built at test time since their parts are
// hundreds of megabytes: the shared strings and the sheet are streamed into the archive.
using PartWriter = std::function<void(Xlsx::ZipWriter&)>;

// The buffer is passed to WriteWhenLarge after each piece, then to Write once after the loop. With
// a count of 0 only that final Write happens.
void Repeat(Xlsx::ZipWriter& zip, std::string_view piece, uint64_t count) {
    std::string buffer;
    for (uint64_t i = 0; i < count; ++i) {
        buffer += piece;
        zip.WriteWhenLarge(buffer);
    }
    zip.Write(buffer);
}

// Takes the parts of a one-sheet TestWorkbook and copies all but two of them. The shared strings
// part and sheet1 are written as streamed entries, so their size need never sit in one string.
// Finish runs once, after every entry.
void WriteStatementParts(Disk& disk, Disk::File& file, const PartWriter& sharedStrings, const PartWriter& sheetData) {
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    Xlsx::ZipWriter zip(disk, file);
    // An empty sheet body is enough here, since the sheet's own part is rewritten below.
    for (const auto& [name, content] : TestWorkbook().SheetXml("Order Payments", "").Parts()) {
        if (name == "xl/sharedStrings.xml") {
            zip.BeginEntry(name);
            zip.Write("<sst " + ns + ">");
            sharedStrings(zip);
            zip.Write("</sst>");
            zip.EndEntry();
        } else if (name == "xl/worksheets/sheet1.xml") {
            zip.BeginEntry(name);
            // The title row, the header row (ten columns read, five more) and a note row.
            std::string head = "<worksheet " + ns + "><sheetData><row>" + C::Text("Payments").Xml + "</row><row>";
            // The header row gets fifteen cells; with the title row before it and the "INR" row
            // after it, sheetData's first row is the fourth used row.
            for (const TestCell& header : Headers) head += header.Xml;
            for (int i = 0; i < 5; ++i) head += C::Text("Other " + std::to_string(i)).Xml;
            zip.Write(head + "</row><row>" + C::Text("INR").Xml + "</row>");
            sheetData(zip);
            zip.Write("</sheetData></worksheet>");
            zip.EndEntry();
        } else {
            zip.WriteEntry(name, content);
        }
    }
    zip.Finish();
}

void SaveStatement(const std::filesystem::path& path, const PartWriter& sharedStrings, const PartWriter& sheetData) {
    RealDisk disk;
    // WriteAtomically hands the lambda the file opened on the real disk, and all writing goes
    // through it.
    WriteAtomically(disk, path, [&](Disk::File& file) { WriteStatementParts(disk, file, sharedStrings, sheetData); });
}

// Reads a statement in a child process whose address space is limited to 1 GiB and returns the
// child's exit status: 0 when `check` accepts the outcome (rows, or the error's message), 2 when
// memory ran out. Prints the child's peak resident memory.
int ReadWithinOneGigabyte(const std::filesystem::path& path,
                          const std::function<bool(const std::vector<PaymentRow>*, const std::string&)>& check) {
    // Flushing before fork keeps buffered output from being printed by both processes.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // 1 << 30 is 1,073,741,824 bytes, set as both the soft and the hard limit.
        const rlimit limit{1ul << 30, 1ul << 30};
        setrlimit(RLIMIT_AS, &limit);
        try {
            TextStore texts;
            const std::vector<PaymentRow> rows = FileReaderService().ReadOrderPaymentsXlsx(path.string(), texts);
            // _Exit ends the child at once, without destructors, atexit handlers or a return into
            // the test framework. Only the exit status reaches the parent.
            std::_Exit(check(&rows, "") ? 0 : 1);
        } catch (const std::bad_alloc&) {
            // Exit statuses are 2 for memory exhaustion, 1 when check rejects the outcome, and 3
            // for any other exception.
            std::_Exit(2);
        } catch (const InvalidDataException& error) {
            std::_Exit(check(nullptr, error.what()) ? 0 : 1);
        } catch (...) {
            std::_Exit(3);
        }
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return -1;
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
    std::printf("peak memory reading %s: %ld MB\n", path.filename().c_str(), usage.ru_maxrss / 1024);
    // A child killed by a signal returns 128 plus the signal number, for example 137 for SIGKILL,
    // which cannot be mistaken for 0 to 3.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(PaymentsSheetReaderTest, HugeStatementsInSmallFilesStayWithinOneGigabyte) {
#if defined(__SANITIZE_ADDRESS__)
    // The skip must come before any statement is written, so nothing is built under
    // AddressSanitizer.
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space, so no address space limit can be set";
#endif
    // Fifty million empty shared strings (a quarter of a gigabyte of XML) and one data row using one.
    const auto empties = folder_ / "empty-strings.xlsx";
    // 50,000,000 × 5 bytes of "<si/>" is 250,000,000 bytes of XML. The one data row points at the
    // last index, 49,999,999, whose text is empty.
    SaveStatement(
        empties, [](Xlsx::ZipWriter& zip) { Repeat(zip, "<si/>", 50'000'000); },
        [](Xlsx::ZipWriter& zip) { zip.Write("<row><c t=\"s\"><v>49999999</v></c><c><v>45444</v></c></row>"); });
    EXPECT_EQ(0, ReadWithinOneGigabyte(empties, [](const std::vector<PaymentRow>* rows, const std::string&) {
                  // The row must be read, and its sub-order number is the empty shared string.
                  return rows != nullptr && rows->size() == 1 && rows->front().SubOrderNo == "";
              }));

    // Ten million cells showing one shared string of 32,000 characters.
    const auto repeated = folder_ / "repeated-string.xlsx";
    // Shared string 0 holds 32,000 characters.
    SaveStatement(
        repeated, [](Xlsx::ZipWriter& zip) { zip.Write("<si><t>" + std::string(32000, 'x') + "</t></si>"); },
        [](Xlsx::ZipWriter& zip) {
            std::string row = "<row>";
            for (int i = 0; i < 15; ++i) row += "<c t=\"s\"><v>0</v></c>";
            // 10,000,000 / 15 = 666,666 rows of 15 cells, 9,999,990 cells in all. Each cell shows
            // 32,000 characters, about 320 GB if every cell's text were copied.
            Repeat(zip, row + "</row>", 10'000'000 / 15);
        });
    // Exit 0 needs an error naming the file as too large: a successful read hands check an empty
    // message, so it exits 1.
    EXPECT_EQ(0, ReadWithinOneGigabyte(repeated, [](const std::vector<PaymentRow>*, const std::string& message) {
                  return message.find("\"repeated-string.xlsx\" is too large") != std::string::npos;
              }));
}

}  // namespace
