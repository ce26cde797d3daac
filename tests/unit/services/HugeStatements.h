#pragma once
// Payment statements that are small files but huge in memory, for the reader's memory bound: each
// system reads them in a child process held to 1 GiB in its own way. Built at test time, since
// their parts are hundreds of megabytes: the shared strings and the sheet are streamed into the
// archive.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/Disk.h"
#include "platform/Error.h"
#include "platform/xlsx/TestWorkbook.h"
#include "platform/xlsx/write/ZipWriter.h"
#include "services/CapturingConsole.h"
#include "services/readers/FileReaderService.h"
#include "services/PaymentsSheetHeaders.h"

namespace HugeStatements {

constexpr uint64_t MemoryBound = uint64_t{1} << 30;

// How a child's read ended, as its exit status.
enum Outcome : int { Accepted = 0, Rejected = 1, OutOfMemory = 2, OtherError = 3, OverBound = 4 };

using PartWriter = std::function<void(Xlsx::ZipWriter&)>;

struct Statement {
    std::string FileName;
    PartWriter SharedStrings, SheetData;
    // Whether the outcome is the expected one: the rows read, or the message of the data error.
    std::function<bool(const std::vector<PaymentRow>* rows, const std::string& message)> Accepts;
};

// Writes `piece` `count` times, in blocks.
inline void Repeat(Xlsx::ZipWriter& zip, std::string_view piece, uint64_t count) {
    std::string buffer;
    for (uint64_t i = 0; i < count; ++i) {
        buffer += piece;
        zip.WriteWhenLarge(buffer);
    }
    zip.Write(buffer);
}

// The statements to read, each with its expected outcome.
inline const std::vector<Statement>& All() {
    static const std::vector<Statement> statements = {
        // Fifty million empty shared strings (a quarter of a gigabyte of XML) and one data row using one.
        {"empty-strings.xlsx", [](Xlsx::ZipWriter& zip) { Repeat(zip, "<si/>", 50'000'000); },
         [](Xlsx::ZipWriter& zip) { zip.Write("<row><c t=\"s\"><v>49999999</v></c><c><v>45444</v></c></row>"); },
         [](const std::vector<PaymentRow>* rows, const std::string&) {
             return rows != nullptr && rows->size() == 1 && rows->front().SubOrderNo == "";
         }},
        // Ten million cells showing one shared string of 32,000 characters.
        {"repeated-string.xlsx",
         [](Xlsx::ZipWriter& zip) { zip.Write("<si><t>" + std::string(32000, 'x') + "</t></si>"); },
         [](Xlsx::ZipWriter& zip) {
             std::string row = "<row>";
             for (int i = 0; i < 15; ++i) row += "<c t=\"s\"><v>0</v></c>";
             Repeat(zip, row + "</row>", 10'000'000 / 15);
         },
         [](const std::vector<PaymentRow>*, const std::string& message) {
             return message.find("\"repeated-string.xlsx\" is too large") != std::string::npos;
         }},
    };
    return statements;
}

// Saves `statement` at `path` as an xlsx package.
inline void Save(const std::filesystem::path& path, const Statement& statement) {
    using C = TestCell;
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    RealDisk disk;
    WriteAtomically(disk, path, [&](Disk::File& file) {
        Xlsx::ZipWriter zip(disk, file);
        for (const auto& [name, content] : TestWorkbook().SheetXml("Order Payments", "").Parts()) {
            if (name == "xl/sharedStrings.xml") {
                zip.BeginEntry(name);
                zip.Write("<sst " + ns + ">");
                statement.SharedStrings(zip);
                zip.Write("</sst>");
                zip.EndEntry();
            } else if (name == "xl/worksheets/sheet1.xml") {
                zip.BeginEntry(name);
                // The title row, the header row (ten columns read, five more) and a note row.
                std::string head = "<worksheet " + ns + "><sheetData><row>" + C::Text("Payments").Xml + "</row><row>";
                for (const TestCell& header : PaymentsSheetHeaders) head += header.Xml;
                for (int i = 0; i < 5; ++i) head += C::Text("Other " + std::to_string(i)).Xml;
                zip.Write(head + "</row><row>" + C::Text("INR").Xml + "</row>");
                statement.SheetData(zip);
                zip.Write("</sheetData></worksheet>");
                zip.EndEntry();
            } else {
                zip.WriteEntry(name, content);
            }
        }
        zip.Finish();
    });
}

// Reads the statement saved at `path` in this process: the child's side of the check.
inline Outcome Read(const Statement& statement, const std::filesystem::path& path) {
    CapturingConsole console;  // the reader's notes stay out of the test's output
    try {
        TextStore texts;
        const std::vector<PaymentRow> rows = FileReaderService().ReadOrderPaymentsXlsx(path.string(), texts);
        return statement.Accepts(&rows, "") ? Accepted : Rejected;
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    } catch (const InvalidDataException& error) {
        return statement.Accepts(nullptr, error.what()) ? Accepted : Rejected;
    } catch (...) {
        return OtherError;
    }
}

}  // namespace HugeStatements
