// The payment statement reader's memory bound, checked in a child process whose address space is
// limited (fork and setrlimit: Linux only).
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
#include "services/PaymentsSheetHeaders.h"

namespace {

using C = TestCell;

class PaymentsSheetReaderMemoryTest : public ::testing::Test {
protected:
    CultureScope invariant_{"C"};
    CapturingConsole console_;
    TempFolder folder_;
};

// Statements that are small files but large in memory, built at test time since their parts are
// hundreds of megabytes: the shared strings and the sheet are streamed into the archive.
using PartWriter = std::function<void(Xlsx::ZipWriter&)>;

void Repeat(Xlsx::ZipWriter& zip, std::string_view piece, uint64_t count) {
    std::string buffer;
    for (uint64_t i = 0; i < count; ++i) {
        buffer += piece;
        zip.WriteWhenLarge(buffer);
    }
    zip.Write(buffer);
}

void WriteStatementParts(Disk& disk, Disk::File& file, const PartWriter& sharedStrings, const PartWriter& sheetData) {
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    Xlsx::ZipWriter zip(disk, file);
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
            for (const TestCell& header : PaymentsSheetHeaders) head += header.Xml;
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
    WriteAtomically(disk, path, [&](Disk::File& file) { WriteStatementParts(disk, file, sharedStrings, sheetData); });
}

// Reads a statement in a child process whose address space is limited to 1 GiB and returns the
// child's exit status: 0 when `check` accepts the outcome (rows, or the error's message), 2 when
// memory ran out. Prints the child's peak resident memory.
int ReadWithinOneGigabyte(const std::filesystem::path& path,
                          const std::function<bool(const std::vector<PaymentRow>*, const std::string&)>& check) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const rlimit limit{1ul << 30, 1ul << 30};
        setrlimit(RLIMIT_AS, &limit);
        try {
            TextStore texts;
            const std::vector<PaymentRow> rows = FileReaderService().ReadOrderPaymentsXlsx(path.string(), texts);
            std::_Exit(check(&rows, "") ? 0 : 1);
        } catch (const std::bad_alloc&) {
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
    std::printf("peak memory reading %s: %ld MB\n", path.filename().c_str(), usage.ru_maxrss / 1024);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(PaymentsSheetReaderMemoryTest, HugeStatementsInSmallFilesStayWithinOneGigabyte) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space, so no address space limit can be set";
#endif
    // Fifty million empty shared strings (a quarter of a gigabyte of XML) and one data row using one.
    const auto empties = folder_ / "empty-strings.xlsx";
    SaveStatement(
        empties, [](Xlsx::ZipWriter& zip) { Repeat(zip, "<si/>", 50'000'000); },
        [](Xlsx::ZipWriter& zip) { zip.Write("<row><c t=\"s\"><v>49999999</v></c><c><v>45444</v></c></row>"); });
    EXPECT_EQ(0, ReadWithinOneGigabyte(empties, [](const std::vector<PaymentRow>* rows, const std::string&) {
                  return rows != nullptr && rows->size() == 1 && rows->front().SubOrderNo == "";
              }));

    // Ten million cells showing one shared string of 32,000 characters.
    const auto repeated = folder_ / "repeated-string.xlsx";
    SaveStatement(
        repeated, [](Xlsx::ZipWriter& zip) { zip.Write("<si><t>" + std::string(32000, 'x') + "</t></si>"); },
        [](Xlsx::ZipWriter& zip) {
            std::string row = "<row>";
            for (int i = 0; i < 15; ++i) row += "<c t=\"s\"><v>0</v></c>";
            Repeat(zip, row + "</row>", 10'000'000 / 15);
        });
    EXPECT_EQ(0, ReadWithinOneGigabyte(repeated, [](const std::vector<PaymentRow>*, const std::string& message) {
                  return message.find("\"repeated-string.xlsx\" is too large") != std::string::npos;
              }));
}

}  // namespace
