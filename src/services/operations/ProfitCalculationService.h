#pragma once
// The two operations, chosen in the menu or named on the command line: the compute-profit run and
// the price list update, with the steps they are made of and the price list writers.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "models/PaymentRow.h"
#include "models/ProductPriceRow.h"
#include "platform/DateTime.h"
#include "platform/Decimal.h"
#include "platform/Disk.h"
#include "platform/TaskPool.h"
#include "services/domain/DataParsingService.h"
#include "services/domain/WorkspaceFolders.h"
#include "services/operations/StatusSummary.h"
#include "services/readers/FileReaderService.h"
#include "services/report/OutputService.h"

// Who drives the operations. From the menu they clear the screen, ask and wait for keys; from the
// command line they print the same lines but clear nothing, ask nothing and wait for nothing.
enum class Session { Menu, Command };

// How an operation ended. Stopped: with one of its messages, for something the user can put right;
// Failed: with an error it did not expect (an error it does not catch raises instead).
enum class OperationOutcome { Done, Stopped, Failed };

// The first and the last day of a run, both included.
struct DateRange {
    DateTime Start;
    DateTime End;
};

// How a compute-profit run ended; when Done, its dates, its summary and the report written.
struct ProfitRun {
    OperationOutcome Outcome = OperationOutcome::Stopped;
    DateRange Dates;
    StatusSummary Summary;
    std::filesystem::path ReportPath;
};

class ProfitCalculationService {
public:
    // Every file is listed, read and written through `disk`, which outlives the service, in the
    // folders of `folders`.
    explicit ProfitCalculationService(Disk& disk, WorkspaceFolders folders = WorkspaceFolders::OfProgram(),
                                      Session session = Session::Menu)
        : disk_(disk), folders_(std::move(folders)), session_(session), output_(disk) {}

    // Option 1: reads every input for the date range (asked for when not given; a later first day
    // is swapped), prints the summary and writes the report.
    ProfitRun ComputeProfit(std::optional<DateRange> dates = std::nullopt);
    // Option 2: adds every SKU and size of the orders exports that the price list lacks, at price 0.
    OperationOutcome UpdateProductPriceList();

    // Asks for a date until one is typed; the date part only.
    DateTime PromptDate(const std::string& prompt);

    // The identity of a payment row for de-duplication.
    std::string GeneratePaymentRowKey(const PaymentRow& row) const;
    // The rows without repeats (first occurrence kept), in input order. Takes the rows so that a
    // year of statements is compacted in place rather than copied.
    // The rows are compared in slices side by side on `pool`.
    std::vector<PaymentRow> RemoveDuplicatePaymentRows(std::vector<PaymentRow> rows,
                                                       TaskPool& pool = TaskPool::Shared()) const;
    // The same, with `ids` (the sub-order id of each row, from one SubOrderKeys) standing for the
    // normalised sub-order numbers and kept side by side with the rows kept.
    std::vector<PaymentRow> RemoveDuplicatePaymentRows(std::vector<PaymentRow> rows, std::vector<uint32_t>& ids,
                                                       TaskPool& pool = TaskPool::Shared()) const;

    // Totals the ads cost of every statement in `paymentsFolder` for the date range into AdsTotal.
    void ProcessAdsCostData(const std::string& paymentsFolder, const DateTime& startDate, const DateTime& endDate);

    // A price list holding only its header row (replaces any file at `path`, atomically).
    void CreateProductPriceXlsxWithHeaders(const std::string& path) const;
    // A price list holding the header row and `rows` in order (replaces any file at `path`, atomically);
    // `beforeReplace` runs just before the new file replaces the old one and may raise to keep it.
    void WriteProductPriceXlsx(const std::string& path, const std::vector<ProductPriceRow>& rows,
                               const std::function<void()>& beforeReplace = {}) const;

private:
    // Menu sessions only: clears the screen.
    void ClearScreen() const;
    // Menu sessions only: prints `prompt` (when not empty) and waits for a key.
    void PauseForKey(std::string_view prompt = {}) const;
    // Stops the run with `message`: the message, then (menu sessions) one key press.
    void StopWithMessage(const std::string& message) const;

    Disk& disk_;
    const WorkspaceFolders folders_;
    const Session session_;
    FileReaderService reader_;
    DataParsingService parser_;
    OutputService output_;
    // The ads total of the current run.
    Decimal adsTotal_;
};
