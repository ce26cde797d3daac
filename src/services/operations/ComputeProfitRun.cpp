#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/Culture.h"
#include "platform/FileSystem.h"
#include "platform/Memory.h"
#include "platform/Text.h"
#include "services/operations/OrderLines.h"
#include "services/operations/OrderMerge.h"
#include "services/readers/ParallelFileReads.h"
#include "services/operations/ProfitCalculationService.h"
#include "services/operations/StatusSummary.h"
#include "services/report/ReportFileName.h"
#include "services/domain/SubOrderKeys.h"
#include "services/domain/PriceListChoice.h"
#include "services/domain/TextStore.h"
#include "services/domain/WorkspaceFolders.h"

namespace {

namespace fs = std::filesystem;

// Empties a list and gives its memory back (assigning an empty list would keep the capacity).
template <typename T>
void FreeVector(std::vector<T>& list) {
    std::vector<T>().swap(list);
}

// Creates the run's folders when missing.
void PrepareFolders(Disk& disk, const WorkspaceFolders& folders) {
    for (const fs::path& folder : {folders.Input, folders.OrderFiles, folders.PaymentFiles, folders.Data, folders.Output})
        disk.CreateDirectories(folder);
    Console::Current().WriteLine("\nLooking for files in:\n Order Files: " + folders.OrderFiles.string() +
                                 "\n Payment Files: " + folders.PaymentFiles.string() +
                                 "\n Data File:  " + folders.Data.string() + "\n");
}

struct InputFiles {
    std::vector<FileSystem::FileEntry> Orders, Payments;
    FileSystem::FileEntry PriceList;
};

// The orders exports, payment statements and price list of the run; none when one kind is missing,
// after `stop` told the user.
std::optional<InputFiles> FindInputFiles(Disk& disk, const WorkspaceFolders& folders,
                                         const std::function<void(const std::string&)>& stop) {
    Console& console = Console::Current();
    InputFiles files;
    files.Orders = disk.ListFiles(folders.OrderFiles, ".csv");
    if (files.Orders.empty()) {
        stop("No CSV files found in Order Files folder. Place the Orders CSV files there and retry.");
        return std::nullopt;
    }
    files.Payments = disk.ListFiles(folders.PaymentFiles, ".xlsx");
    if (files.Payments.empty()) {
        stop("No XLSX files found in Payment Files folder. Place the payments XLSX files there and retry.");
        return std::nullopt;
    }
    console.WriteLine("Found " + std::to_string(files.Orders.size()) + " CSV files in Order Files folder");
    console.WriteLine("Found " + std::to_string(files.Payments.size()) + " XLSX files in Payment Files folder");

    auto priceList = PriceListChoice::Choose(disk.ListFiles(folders.Data, ".xlsx"));
    if (!priceList) {
        stop("No Product Price .xlsx found in Data folder.");
        return std::nullopt;
    }
    console.WriteLine("Selected Product Price XLSX: " + priceList->Name);
    files.PriceList = std::move(*priceList);
    return files;
}

// Lists the first ten combinations that lack a price.
void ListMissingPrices(const std::vector<std::string>& missing) {
    Console& console = Console::Current();
    console.WriteLine("\nPlease update the product price list as " + std::to_string(missing.size()) +
                      " SKU/size combinations are not in the price list:");
    const size_t shown = std::min<size_t>(missing.size(), 10);
    for (size_t i = 0; i < shown; ++i) console.WriteLine("  - " + missing[i]);
    if (missing.size() > shown) console.WriteLine("  ... and " + std::to_string(missing.size() - shown) + " more");
}

}  // namespace

void ProfitCalculationService::ClearScreen() const {
    if (session_ == Session::Menu) Console::Current().Clear();
}

void ProfitCalculationService::PauseForKey(std::string_view prompt) const {
    if (session_ != Session::Menu) return;
    if (!prompt.empty()) Console::Current().WriteLine(prompt);
    Console::Current().WaitForKey();
}

void ProfitCalculationService::StopWithMessage(const std::string& message) const {
    Console::Current().WriteLine(message);
    PauseForKey();
}

DateTime ProfitCalculationService::PromptDate(const std::string& prompt) {
    Console& console = Console::Current();
    while (true) {
        console.Write(prompt);
        std::optional<std::string> line = console.ReadLine();
        if (!line) console.EndProgram();
        const std::string text = Text::Trim(*line);
        if (auto date = DateTime::FromIsoDate(text)) return *date;
        if (auto date = Culture::Current().ParseDateTime(text)) return date->Date();
        console.WriteLine("Invalid date format. Please use yyyy-MM-dd.");
    }
}

ProfitRun ProfitCalculationService::ComputeProfit(std::optional<DateRange> dates) {
    // Row lists freed by the reading threads would otherwise stay resident in their arenas (a
    // quarter of the peak in a year of data).
    Memory::MapBlocksFrom(4 << 20);
    Console& console = Console::Current();
    // Each step's status line is erased by the next line written and replaced by the next step.
    ProgressLine& progress = console.Progress();
    ClearScreen();
    console.WriteLine("=== Compute Profit ===");

    if (!dates) {
        dates.emplace();
        dates->Start = PromptDate("Enter Start Date (yyyy-MM-dd): ");
        dates->End = PromptDate("Enter End Date (yyyy-MM-dd): ");
    }
    DateTime startDate = dates->Start;
    DateTime endDate = dates->End;
    if (endDate < startDate) {
        console.WriteLine("End date is before start date. Swapping.");
        std::swap(startDate, endDate);
    }
    ProfitRun run;
    run.Dates = {startDate, endDate};

    const WorkspaceFolders& folders = folders_;
    PrepareFolders(disk_, folders);
    const std::optional<InputFiles> files =
        FindInputFiles(disk_, folders, [this](const std::string& message) { StopWithMessage(message); });
    if (!files) return run;

    // Every text the rows read hold lives here, until the report is written.
    TextStore texts;
    // Both kinds are read on one set of threads; the statements, which take longest, start first.
    ParallelFileReads reads;
    const auto paymentFiles = reads.Read<PaymentRow>(
        files->Payments, "Reading XLSX file: ", "Reading payment statements",
        [this, &texts](const std::string& path) { return reader_.ReadOrderPaymentsXlsx(path, texts); });
    const auto orderFiles = reads.Read<CsvOrderRow>(
        files->Orders, "Reading CSV file: ", "Reading orders exports",
        [this, &texts](const std::string& path) { return reader_.ReadOrdersCsv(path, texts); });
    std::vector<CsvOrderRow> orderRows = reads.Collect(*orderFiles);
    std::vector<PaymentRow> paymentRows = reads.Collect(*paymentFiles);
    // Each list read is handed on to the step that consumes it, so that a year of rows is held
    // once rather than copied from step to step. Every sub-order number is normalised once, into
    // an id that the steps below match on.
    SubOrderKeys keys;
    std::vector<uint32_t> paymentIds = keys.IdsOf(paymentRows);
    const size_t paymentRowCount = paymentRows.size();
    progress.Begin("Removing duplicate payment records");
    std::vector<PaymentRow> uniquePayments = RemoveDuplicatePaymentRows(std::move(paymentRows), paymentIds);
    const size_t uniquePaymentCount = uniquePayments.size();
    console.WriteLine("Removed " + std::to_string(paymentRowCount - uniquePaymentCount) +
                      " duplicate payment records");

    const size_t orderRowCount = orderRows.size();
    progress.Begin("Selecting the order lines and payments of the date range");
    OrderLines lines = MakeOrderLines(std::move(orderRows), startDate, endDate, keys);
    LinkedPayments payments = LinkPayments(lines, std::move(uniquePayments), paymentIds, keys);
    FreeVector(paymentIds);
    console.WriteLine("Filtered CSV rows: " + std::to_string(lines.Lines.size()) + " (from " +
                      std::to_string(orderRowCount) + " total)");
    console.WriteLine("Filtered XLSX rows: " + std::to_string(payments.LinkedRows.size()) + " (from " +
                      std::to_string(uniquePaymentCount) + " total)");
    console.WriteLine("RTO_LOCKED records identified: " + std::to_string(lines.RtoLockedLines.size()));
    console.WriteLine("Affiliate Fee records identified: " + std::to_string(payments.AffiliateFeeRows.size()));
    progress.Begin("Finding orders without payment");
    const std::vector<MissingOrderData> missingOrders = FindMissingOrders(lines, payments, keys);
    console.WriteLine("Order IDs in CSV but not in XLSX: " + std::to_string(missingOrders.size()));

    // The join needs only how many ids there are: the keys' tables go before it makes its rows.
    const uint32_t idCount = keys.Count();
    keys = SubOrderKeys();
    progress.Begin("Joining orders with payments");
    // The rows keep the lines and linked payments they are made from until the report is written.
    ReportRows rows = JoinOrdersWithPayments(lines, payments, idCount);
    console.WriteLine("Total Linked Unique Orders: " + std::to_string(rows.size()) + " found from both the files.");
    // Joined; the RTO_LOCKED lines and affiliate fees are still to come.

    progress.BeginRows("Reading the price list", 0);
    const PriceMap prices = BuildPriceMap(reader_.ReadProductPriceXlsx(files->PriceList.Path.string()));
    RowPrices rowPrices(prices, parser_);
    const std::vector<std::string> missingPrices = FindMissingPriceCombinations(rows, rowPrices);
    if (!missingPrices.empty()) {
        ListMissingPrices(missingPrices);
        PauseForKey("\nPress any key to return to the main menu.");
        return run;
    }

    progress.Begin("Computing the profit of every order line");
    CompleteLinkedRows(rows, rowPrices);
    for (const CsvOrderRow& line : lines.RtoLockedLines) rows.push_back(MakeRtoLockedRow(line, rowPrices));
    for (const PaymentRow& fee : payments.AffiliateFeeRows) rows.push_back(MakeAffiliateFeeRow(fee));

    ProcessAdsCostData(folders.PaymentFiles.string(), startDate, endDate);
    run.Summary = BuildStatusSummary(rows, adsTotal_);
    const StatusSummary& summary = run.Summary;
    ClearScreen();
    console.WriteLine("\nSummary:");
    output_.PrintTable(summary.Groups, summary.TotalSettlement, summary.TotalProductCost, summary.TotalProfit);
    // One reading of the clock names the report and dates its document properties.
    const DateTime::ClockReading now = DateTime::ReadClock();
    const std::string written = output_.ExportToExcel(
        summary.Groups, summary.TotalSettlement, summary.TotalProductCost, summary.TotalProfit, rows, missingOrders,
        (folders.Output / ReportFileName(startDate, endDate, now.Local)).string(), now.Utc);
    run.ReportPath = FileSystem::PathFromUtf8(written);
    console.WriteLine("\nReport exported to: " + written);
    console.WriteLine("\nDone.");
    PauseForKey();
    run.Outcome = OperationOutcome::Done;
    return run;
}
