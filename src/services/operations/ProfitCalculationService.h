#pragma once
// The two menu operations: the compute-profit run and the price list update, with the steps they
// are made of and the price list writers.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "models/PaymentRow.h"
#include "models/ProductPriceRow.h"
#include "platform/DateTime.h"
#include "platform/Decimal.h"
#include "platform/Disk.h"
#include "services/domain/DataParsingService.h"
#include "services/readers/FileReaderService.h"
#include "services/report/OutputService.h"

class ProfitCalculationService {
public:
    // Every file is listed, read and written through `disk`, which outlives the service.
    explicit ProfitCalculationService(Disk& disk) : disk_(disk), output_(disk) {}

    // Menu option 1: asks for the date range, reads every input, prints the summary and writes the report.
    void ComputeProfit();
    // Menu option 2: adds every SKU and size of the orders exports that the price list lacks, at price 0.
    void UpdateProductPriceList();

    // Asks for a date until one is typed; the date part only.
    DateTime PromptDate(const std::string& prompt);

    // The identity of a payment row for de-duplication.
    std::string GeneratePaymentRowKey(const PaymentRow& row) const;
    // The rows without repeats (first occurrence kept), in input order. Takes the rows so that a
    // year of statements is compacted in place rather than copied.
    std::vector<PaymentRow> RemoveDuplicatePaymentRows(std::vector<PaymentRow> rows) const;
    // The same, with `ids` (the sub-order id of each row, from one SubOrderKeys) standing for the
    // normalised sub-order numbers and kept side by side with the rows kept.
    std::vector<PaymentRow> RemoveDuplicatePaymentRows(std::vector<PaymentRow> rows, std::vector<uint32_t>& ids) const;

    // Totals the ads cost of every statement in `paymentsFolder` for the date range into AdsTotal.
    void ProcessAdsCostData(const std::string& paymentsFolder, const DateTime& startDate, const DateTime& endDate);

    // A price list holding only its header row (replaces any file at `path`, atomically).
    void CreateProductPriceXlsxWithHeaders(const std::string& path) const;
    // A price list holding the header row and `rows` in order (replaces any file at `path`, atomically);
    // `beforeReplace` runs just before the new file replaces the old one and may raise to keep it.
    void WriteProductPriceXlsx(const std::string& path, const std::vector<ProductPriceRow>& rows,
                               const std::function<void()>& beforeReplace = {}) const;

private:
    Disk& disk_;
    FileReaderService reader_;
    DataParsingService parser_;
    OutputService output_;
    // The ads total of the current run.
    Decimal adsTotal_;
};
