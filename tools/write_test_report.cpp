// Writes a report workbook from a small text description, or from generated rows, so that tests
// and measurements can produce reports without a whole compute-profit run.
//
//   write_test_report DESCRIPTION.tsv OUT.xlsx
//   write_test_report --generate ROWS OUT.xlsx    (prints how long writing the report took)
//
// A description holds one record per line, fields separated by tabs; "\N" is an absent value and
// "\t", "\n", "\r", "\\" are escapes inside texts. Dates are "yyyy-MM-dd" or "yyyy-MM-dd HH:mm".
//   group    Status Count TotalFinalSettlement TotalProductCost TotalProfit
//   totals   Settlement ProductCost Profit
//   row      SubOrderNo OrderDate CSV_SKU XLSX_SupplierSKU CSV_Size CSV_ReasonForCreditEntry
//            QuantityUsed XLSX_LiveOrderStatus XLSX_Claims FinalSettlementAmount ProductCost
//            XLSX_Recovery Profit ProductPrice
//   missing  OrderId Reason
// Errors print "TypeName: message" and give exit status 1.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "services/report/OutputService.h"
#include "services/domain/TextStore.h"
#include "platform/Disk.h"

namespace {

// The rows' texts, kept until the program ends.
TextStore::Arena RowTexts;

// An absent field becomes a default TextRef; a present one goes into the arena so the row can
// refer to it.
TextRef Kept(const std::optional<std::string>& text) { return text ? RowTexts.Keep(*text) : TextRef(); }

// Holds what ExportToExcel takes. The totals keep their default value when a description has no
// totals line, and a generated report has no groups, totals or missing orders.
struct Report {
    std::vector<SummaryGroup> Groups;
    Decimal TotalSettlement, TotalProductCost, TotalProfit;
    std::vector<MergedRow> Rows;
    std::vector<MissingOrderData> MissingOrders;
};

// A field that is exactly "\N" is absent; "x\N" is just "xN". A backslash before t, n or r gives
// that control character, and before any other character gives that character, so "\\" yields one
// backslash. A lone backslash at the end is kept as it is.
std::optional<std::string> Field(const std::string& raw) {
    if (raw == "\\N") return std::nullopt;
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            text += raw[i];
            continue;
        }
        const char code = raw[++i];
        text += code == 't' ? '\t' : code == 'n' ? '\n' : code == 'r' ? '\r' : code;
    }
    return text;
}

// n tabs give n + 1 fields, and adjacent tabs give empty ones, so the result never lacks a first
// field.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

// An absent field gives no value; present text that is not a decimal throws.
std::optional<Decimal> Amount(const std::string& raw) {
    const auto text = Field(raw);
    if (!text) return std::nullopt;
    auto value = Decimal::ParseInvariant(*text);
    if (!value) throw InvalidDataException("Not an amount: " + *text);
    return value;
}

// std::stoi throws on text with no leading number, and main reports that as "Exception".
int Whole(const std::string& raw) { return std::stoi(raw); }

// A date alone scans three parts and leaves the hour and minute at 0, while "2024-03-05 14:30"
// scans five. Fewer than three parts, or parts FromParts rejects, throw.
std::optional<DateTime> Date(const std::string& raw) {
    const auto text = Field(raw);
    if (!text) return std::nullopt;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    const int parts = std::sscanf(text->c_str(), "%d-%d-%d %d:%d", &year, &month, &day, &hour, &minute);
    auto value = parts >= 3 ? DateTime::FromParts(year, month, day, hour, minute) : std::nullopt;
    if (!value) throw InvalidDataException("Not a date: " + *text);
    return value;
}

// `count` includes the kind word, so a row line (count 15) reports that it needs 14 fields.
void Require(const std::vector<std::string>& fields, std::size_t count) {
    if (fields.size() != count)
        throw InvalidDataException("A '" + fields[0] + "' line needs " + std::to_string(count - 1) + " fields");
}

// Empty lines are skipped. Groups, rows and missing orders keep their file order, and a later
// totals line replaces an earlier one.
Report ReadDescription(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw IOException("Cannot read " + path);
    Report report;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        const auto f = SplitTabs(line);
        if (f[0] == "group") {
            Require(f, 6);
            SummaryGroup group;
            group.Status = Field(f[1]);
            group.Count = Whole(f[2]);
            group.TotalFinalSettlement = *Amount(f[3]);
            group.TotalProductCost = *Amount(f[4]);
            group.TotalProfit = *Amount(f[5]);
            report.Groups.push_back(group);
        } else if (f[0] == "totals") {
            Require(f, 4);
            report.TotalSettlement = *Amount(f[1]);
            report.TotalProductCost = *Amount(f[2]);
            report.TotalProfit = *Amount(f[3]);
        } else if (f[0] == "row") {
            Require(f, 15);
            MergedRow row;
            row.SubOrderNo = Kept(Field(f[1]));
            row.OrderDate = Date(f[2]);
            row.CSV_SKU = Kept(Field(f[3]));
            row.XLSX_SupplierSKU = Kept(Field(f[4]));
            row.CSV_Size = Kept(Field(f[5]));
            row.CSV_ReasonForCreditEntry = Kept(Field(f[6]));
            // Quantity is a plain whole number and takes no "\N".
            row.QuantityUsed = Whole(f[7]);
            row.XLSX_LiveOrderStatus = Kept(Field(f[8]));
            row.XLSX_Claims = Amount(f[9]);
            row.FinalSettlementAmount = *Amount(f[10]);
            row.ProductCost = *Amount(f[11]);
            row.XLSX_Recovery = Amount(f[12]);
            row.Profit = *Amount(f[13]);
            row.ProductPrice = Amount(f[14]);
            report.Rows.push_back(std::move(row));
        } else if (f[0] == "missing") {
            Require(f, 3);
            // Either field of a missing order may be "\N".
            report.MissingOrders.push_back(MissingOrderData{Field(f[1]), Field(f[2])});
        } else {
            throw InvalidDataException("Unknown record kind: " + f[0]);
        }
    }
    return report;
}

// A year of plausible order lines: a few hundred products, the usual statuses, two-decimal amounts.
Report Generate(long count) {
    // Delivered fills four of the ten slots, so next(10) picks it about 40% of the time.
    static const char* const Statuses[] = {"Delivered", "Delivered", "Delivered", "Delivered", "Return",
                                           "Exchange", "Cancelled", "Shipped", "RTO_LOCKED", "Lost"};
    static const char* const Sizes[] = {"S", "M", "L", "XL", "XXL", "Free Size"};
    static const char* const Reasons[] = {"", "DELIVERED", "RETURN", "CANCELLED", "RTO_COMPLETE"};
    constexpr int64_t MillisecondsPerDay = 86400000;
    const int64_t yearStart = DateTime::FromParts(2024, 1, 1)->TotalMilliseconds();
    Report report;
    report.Rows.reserve(static_cast<std::size_t>(count));
    // A fixed seed makes every run produce the same rows. Each draw advances a 64-bit linear
    // congruential state and takes its upper bits modulo the bound.
    uint64_t seed = 12345;
    auto next = [&seed](uint64_t bound) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return (seed >> 33) % bound;
    };
    for (long i = 0; i < count; ++i) {
        MergedRow row;
        row.SubOrderNo = Kept(std::to_string(130245000000LL + i) + "_1");
        // Dates fall on whole days 0 to 365 after the start of the year, with no time of day.
        row.OrderDate = DateTime::FromTotalMilliseconds(yearStart + static_cast<int64_t>(next(366)) * MillisecondsPerDay);
        row.CSV_SKU = Kept("KURTA-" + std::to_string(next(400)));
        row.CSV_Size = Sizes[next(6)];
        row.CSV_ReasonForCreditEntry = Reasons[next(5)];
        row.QuantityUsed = 1 + static_cast<int>(next(3));
        row.XLSX_LiveOrderStatus = Statuses[next(10)];
        row.XLSX_Claims = Decimal(0);
        row.XLSX_Recovery = Decimal(0);
        // With two decimals, 20000 to 69999 gives unit prices of 200.00 to 699.99; the cost is
        // that price times the quantity.
        row.ProductPrice = Decimal::FromParts(static_cast<uint32_t>(20000 + next(50000)), 0, 0, false, 2);
        row.ProductCost = *row.ProductPrice * Decimal(row.QuantityUsed);
        // Settlements run from 0 to 1999.99 and are negative when next(8) is 0, about one row in
        // eight.
        row.FinalSettlementAmount = Decimal::FromParts(static_cast<uint32_t>(next(200000)), 0, 0, next(8) == 0, 2);
        // Profit is derived, so every generated row is consistent with its own settlement and
        // cost.
        row.Profit = row.FinalSettlementAmount - row.ProductCost;
        report.Rows.push_back(std::move(row));
    }
    return report;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // Accepts exactly two arguments, or three when the first is --generate; anything else
        // exits with 2.
        if (argc != 3 && !(argc == 4 && std::string(argv[1]) == "--generate")) {
            std::cerr << "usage: write_test_report DESCRIPTION.tsv OUT.xlsx | --generate ROWS OUT.xlsx\n";
            return 2;
        }
        const bool generated = argc == 4;
        const Report report = generated ? Generate(std::stol(argv[2])) : ReadDescription(argv[1]);
        // The clock starts after the report is built, so the timing covers only the disk setup and
        // the export.
        const auto start = std::chrono::steady_clock::now();
        RealDisk disk;
        OutputService(disk).ExportToExcel(report.Groups, report.TotalSettlement, report.TotalProductCost,
                                      report.TotalProfit, report.Rows, report.MissingOrders, argv[argc - 1],
                                      DateTime::ReadClock().Utc);
        if (generated) {
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            std::cout << "ExportToExcel: " << report.Rows.size() << " rows in " << elapsed.count() << " s\n";
        }
        return 0;
    } catch (const Error& error) {
        // Project errors print their own type name; any other std::exception, such as std::stol
        // failing on a ROWS that is not a number, prints as "Exception".
        std::cerr << error.TypeName() << ": " << error.what() << "\n";
    } catch (const std::exception& error) {
        std::cerr << "Exception: " << error.what() << "\n";
    }
    // Both catch branches fall through to exit status 1.
    return 1;
}
