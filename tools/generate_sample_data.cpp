// Writes realistic marketplace input into a folder, laid out as the program expects it beside its
// executable: orders exports (one per month), payment statements (one per month, each reaching
// two days into the next month, so neighbouring statements repeat some payment and ads rows) and
// the seller's price list with a price for every SKU and size.
//
//   generate_sample_data <folder> [--orders N] [--days D] [--end yyyy-MM-dd] [--seed S] [--unpriced K]
//                        [--date-cells]
//
// Statements write their dates as "yyyy-MM-dd" texts; with --date-cells as date cells with a time
// of day that differs from row to row, as the marketplace's statements do.
//
// The data depends only on the options: the same options give the same files (the end date
// defaults to today, so pass --end for data that does not change from day to day). Orders are
// made one at a time from the seed and their number, and every file streams, so a million orders
// need no more memory than a hundred.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLine.h"
#include "sample/SampleSize.h"
#include "platform/DateTime.h"
#include "platform/xlsx/write/WorkbookWriter.h"
#include "sample/SampleCatalog.h"
#include "sample/SampleOrder.h"
#include "sample/SampleRandom.h"
#include "sample/StatementBook.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* SellerNumber = "458721";
// How far a statement reaches into the next one's period.
constexpr int StatementOverlapDays = 2;
constexpr int64_t MillisecondsPerDay = 86400000;

struct Options {
    fs::path Folder;
    SampleSize Size{.Orders = 400, .Days = 60};
    DateTime End = DateTime::Now().Date();
    int Unpriced = 0;
    bool DateCells = false;
};

const CommandLine Arguments("generate_sample_data",
                            "generate_sample_data <folder> [--orders N] [--days D] [--end yyyy-MM-dd] [--seed S] "
                            "[--unpriced K] [--date-cells]");

Options ParseOptions(int argc, char** argv) {
    Options options;
    bool haveFolder = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!argument.starts_with("--")) {
            if (haveFolder) Arguments.Fail("more than one folder given");
            options.Folder = argument;
            haveFolder = true;
            continue;
        }
        if (argument == "--date-cells") {
            options.DateCells = true;
            continue;
        }
        if (i + 1 >= argc) Arguments.Fail(std::string("missing value for ") + argv[i]);
        const std::string_view value = argv[++i];
        if (options.Size.TryRead(argument, value, Arguments)) continue;
        if (argument == "--unpriced") {
            options.Unpriced = Arguments.WholeNumber<int>(value, 0, 1000000, "--unpriced");
        } else if (argument == "--end") {
            const auto date =
                value.size() == 10 && value[4] == '-' && value[7] == '-'
                    ? DateTime::FromParts(Arguments.WholeNumber<int>(value.substr(0, 4), 1, 9999, "--end"),
                                          Arguments.WholeNumber<int>(value.substr(5, 2), 1, 12, "--end"),
                                          Arguments.WholeNumber<int>(value.substr(8, 2), 1, 31, "--end"))
                    : std::nullopt;
            if (!date) Arguments.Fail("bad value for --end: " + std::string(value));
            options.End = *date;
        } else {
            Arguments.Fail("unknown option " + std::string(argument));
        }
    }
    if (!haveFolder) Arguments.Fail("no folder given");
    if (options.End.TotalMilliseconds() / MillisecondsPerDay < options.Size.Days - 1)
        Arguments.Fail("--days reaches before year 1");
    return options;
}

// The days of the sample, numbered from 0 (the first order day) to Days - 1 (the end date).
class Calendar {
public:
    explicit Calendar(const Options& options)
        : first_(DateTime::FromTotalMilliseconds(options.End.TotalMilliseconds() -
                                                 int64_t(options.Size.Days - 1) * MillisecondsPerDay)),
          days_(options.Size.Days),
          orders_(options.Size.Orders) {}

    DateTime Date(int day) const {
        return DateTime::FromTotalMilliseconds(first_.TotalMilliseconds() + int64_t(day) * MillisecondsPerDay);
    }
    std::string Iso(int day) const { return Date(day).ToIsoDate(); }
    // The day at `seconds` past midnight.
    DateTime At(int day, int64_t seconds) const {
        return DateTime::FromTotalMilliseconds(Date(day).TotalMilliseconds() + seconds % 86400 * 1000);
    }
    // "dd-MM-yyyy", as the ads cost sheets write a deduction day.
    std::string DayFirst(int day) const {
        const DateTime date = Date(day);
        char text[16];
        std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.Day(), date.Month(), date.Year());
        return text;
    }
    int Days() const { return days_; }
    int64_t Orders() const { return orders_; }

    // Orders are spread evenly over the days: order i falls on day i * Days / Orders.
    int DayOfOrder(int64_t index) const { return static_cast<int>(index * days_ / orders_); }
    // The first order on or after the day (Orders when there is none).
    int64_t FirstOrderOn(int day) const {
        if (day <= 0) return 0;
        if (day >= days_) return orders_;
        return (int64_t(day) * orders_ + days_ - 1) / days_;
    }

    // The calendar months of the sample, as [first day, last day] pairs.
    std::vector<std::pair<int, int>> Months() const {
        std::vector<std::pair<int, int>> months;
        for (int day = 0; day < days_; ++day) {
            if (months.empty() || Date(day).Day() == 1) months.emplace_back(day, day);
            months.back().second = day;
        }
        return months;
    }

private:
    DateTime first_;
    int days_;
    int64_t orders_;
};

std::string Rupees(int64_t paise) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", paise < 0 ? "-" : "",
                  static_cast<long long>(std::llabs(paise) / 100), static_cast<long long>(std::llabs(paise) % 100));
    return text;
}

double RupeesNumber(int64_t paise) { return static_cast<double>(paise) / 100; }

// RFC 4180 quoting, applied to every field that needs it.
std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

class CsvFile {
public:
    explicit CsvFile(const fs::path& path) : file_(std::fopen(path.c_str(), "wb")) {
        if (!file_) throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
        std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    }
    ~CsvFile() {
        if (file_) std::fclose(file_);
    }
    void WriteLine(const std::vector<std::string>& fields) {
        line_.clear();
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) line_ += ',';
            line_ += CsvField(fields[i]);
        }
        line_ += "\r\n";
        std::fwrite(line_.data(), 1, line_.size(), file_);
    }
    void Close() {
        const bool failed = std::ferror(file_) != 0;
        if (std::fclose(file_) != 0 || failed) {
            file_ = nullptr;
            throw std::runtime_error("writing an orders export failed");
        }
        file_ = nullptr;
    }

private:
    std::FILE* file_;
    std::string line_;
};

class SampleWriter {
public:
    explicit SampleWriter(const Options& options)
        : options_(options),
          calendar_(options),
          catalog_(options.Size.Seed, static_cast<int>(std::clamp<int64_t>(options.Size.Orders / 100, 12, 3000))) {}

    void WriteAll() {
        const fs::path orders = options_.Folder / "Input" / "Order Files";
        const fs::path payments = options_.Folder / "Input" / "Payment Files";
        const fs::path data = options_.Folder / "Data";
        // Never mix sample data into a seller's real files, nor overwrite their price list.
        for (const char* existing : {"Input", "Data"}) {
            if (fs::exists(options_.Folder / existing))
                throw std::runtime_error((options_.Folder / existing).string() +
                                         " exists already; give a new or empty folder");
        }
        for (const fs::path& folder : {orders, payments, data}) fs::create_directories(folder);

        WritePriceList(data / "ProductPrice.xlsx");
        for (const auto& [from, to] : calendar_.Months()) {
            WriteOrdersExport(
                orders / ("Orders_" + calendar_.Iso(from) + "_" + calendar_.Iso(to) + "_" + SellerNumber + ".csv"),
                from, to);
        }
        for (const auto& [from, to] : calendar_.Months()) {
            const int coveredTo = std::min(to + StatementOverlapDays, calendar_.Days() - 1);
            WriteStatement(payments / (std::string(SellerNumber) + "_SP_ORDER_PAYMENT_" + calendar_.Iso(from) + "_" +
                                       calendar_.Iso(coveredTo) + ".xlsx"),
                           from, coveredTo);
        }
        std::cout << "Sample data for seller " << SellerNumber << ": " << calendar_.Orders() << " order lines from "
                  << calendar_.Iso(0) << " to " << calendar_.Iso(calendar_.Days() - 1) << " in "
                  << options_.Folder.string() << "\n";
    }

private:
    SampleOrder Order(int64_t index) const {
        return SampleOrder::Make(options_.Size.Seed, catalog_, index, calendar_.DayOfOrder(index),
                                 calendar_.Days() - 1);
    }

    void WritePriceList(const fs::path& path) const {
        Xlsx::WorkbookWriter book(path);
        Xlsx::WorksheetWriter& sheet = book.AddWorksheet("Sheet1");
        sheet.SetText(1, 1, "SKU");
        sheet.SetText(1, 2, "Age/Size");
        sheet.SetText(1, 3, "Product Price");
        uint32_t row = 1;
        int skipped = 0;
        for (const SampleProduct& product : catalog_.Products()) {
            for (size_t size = 0; size < product.Sizes.size(); ++size) {
                if (skipped < options_.Unpriced) {  // the best sellers' first sizes go missing first
                    ++skipped;
                    continue;
                }
                ++row;
                sheet.SetText(row, 1, product.Sku);
                sheet.SetText(row, 2, product.Sizes[size]);
                sheet.SetNumber(row, 3, RupeesNumber(product.UnitCostPaise[size]));
            }
        }
        book.Save();
        Report(path, row - 1);
    }

    void WriteOrdersExport(const fs::path& path, int fromDay, int toDay) const {
        static const char* const states[] = {"Maharashtra", "Uttar Pradesh", "Karnataka", "Tamil Nadu", "West Bengal",
                                             "Gujarat",     "Rajasthan",     "Kerala",    "Bihar",      "Delhi"};
        CsvFile csv(path);
        csv.WriteLine({"Reason for Credit Entry", "Sub Order No", "Order Date", "Customer State", "Product Name", "SKU",
                       "Size", "Quantity", "Supplier Listed Price (Incl. GST + Commission)",
                       "Supplier Discounted Price (Incl GST and Commision)", "Packet Id"});
        const int64_t first = calendar_.FirstOrderOn(fromDay), end = calendar_.FirstOrderOn(toDay + 1);
        for (int64_t index = first; index < end; ++index) {
            const SampleOrder order = Order(index);
            SampleRandom random(options_.Size.Seed, "export", static_cast<uint64_t>(index));
            const int64_t listedPaise = order.Product->SellingPricePaise * 115 / 100;
            csv.WriteLine({order.Reason, order.SubOrderNo, calendar_.Iso(order.Day),
                           states[random.Below(std::size(states))], order.Product->Name, order.Sku,
                           order.Product->Sizes[order.SizeIndex], std::to_string(order.Quantity), Rupees(listedPaise),
                           Rupees(order.Product->SellingPricePaise), "PKT" + std::to_string(700000000 + index)});
        }
        csv.Close();
        Report(path, end - first);
    }

    // The payments made from `fromDay` to `toDay`, and the ads cost deducted on those days.
    void WriteStatement(const fs::path& path, int fromDay, int toDay) const {
        const std::unique_ptr<StatementBook> book = StatementBook::Make(path, options_.DateCells);
        const uint32_t paymentRows = WritePayments(book->AddSheet("Order Payments"), fromDay, toDay);
        WriteAdsCost(book->AddSheet("Ads Cost"), fromDay, toDay);
        book->Save();
        Report(path, paymentRows);
    }

    uint32_t WritePayments(StatementSheet& sheet, int fromDay, int toDay) const {
        sheet.SetText(1, 1, "Payments to Date: " + calendar_.Iso(fromDay) + " to " + calendar_.Iso(toDay));
        const char* const headers[] = {"Sub Order No",    "Order Date",
                                       "Dispatch Date",   "Product Name",
                                       "Supplier SKU",    "Live Order Status",
                                       "Product GST %",   "Listing Price (Incl. taxes)",
                                       "Quantity",        "Transaction ID",
                                       "Payment Date",    "Final Settlement Amount",
                                       "Price Type",      "Total Sale Amount (Incl. Shipping & GST)",
                                       "Claims",          "Recovery",
                                       "Recovery Reason", "Compensation"};
        for (uint32_t column = 1; column <= std::size(headers); ++column) sheet.SetText(2, column, headers[column - 1]);
        sheet.SetText(3, 1, "All amounts in INR; deductions are negative.");

        uint32_t row = 3;
        const int64_t first = calendar_.FirstOrderOn(fromDay - SampleOrder::MaxPaymentDelay);
        const int64_t end = calendar_.FirstOrderOn(toDay + 1);
        for (int64_t index = first; index < end; ++index) {
            const SampleOrder order = Order(index);
            for (size_t event = 0; event < order.Payments.size(); ++event) {
                const SamplePayment& payment = order.Payments[event];
                if (payment.Day < fromDay || payment.Day > toDay) continue;
                ++row;
                const int64_t salePaise = order.Product->SellingPricePaise * order.Quantity;
                sheet.SetText(row, 1, order.SubOrderNo);
                // Times of day spread over the day, the same for a row wherever it is repeated.
                const int64_t orderSecond = index * 7919;
                sheet.SetDate(row, 2, calendar_.At(order.Day, orderSecond));
                sheet.SetDate(row, 3, calendar_.At(std::min(order.Day + 1, calendar_.Days() - 1), orderSecond + 3607));
                sheet.SetText(row, 4, order.Product->Name);
                sheet.SetText(row, 5, order.Product->Sku);
                if (!payment.LiveOrderStatus.empty()) sheet.SetText(row, 6, payment.LiveOrderStatus);
                sheet.SetNumber(row, 7, 5);
                sheet.SetNumber(row, 8, RupeesNumber(order.Product->SellingPricePaise));
                sheet.SetNumber(row, 9, order.Quantity);
                sheet.SetText(row, 10, "TXN" + std::to_string(index * 10 + static_cast<int64_t>(event)));
                sheet.SetDate(row, 11, calendar_.At(payment.Day, orderSecond + static_cast<int64_t>(event) * 4111));
                sheet.SetNumber(row, 12, RupeesNumber(payment.SettlementPaise));
                sheet.SetText(row, 13, index % 3 == 0 ? "Promotional" : "Non-Promotional");
                sheet.SetNumber(row, 14, RupeesNumber(salePaise));
                sheet.SetNumber(row, 15, RupeesNumber(payment.ClaimsPaise));
                sheet.SetNumber(row, 16, RupeesNumber(payment.RecoveryPaise.value_or(0)));
                if (!payment.RecoveryReason.empty()) sheet.SetText(row, 17, payment.RecoveryReason);
                sheet.SetNumber(row, 18, 0);
            }
        }
        return row - 3;
    }

    void WriteAdsCost(StatementSheet& sheet, int fromDay, int toDay) const {
        sheet.SetText(1, 1, "Ads Cost");
        sheet.SetText(2, 1, "Campaign ID");
        sheet.SetText(2, 2, "Ad Type");
        sheet.SetText(2, 3, "Deduction Duration");
        sheet.SetText(2, 4, "Total Ads Cost");
        const int64_t ordersPerDay = calendar_.Orders() / calendar_.Days();
        uint32_t row = 2;
        for (int day = fromDay; day <= toDay; ++day) {
            for (int campaign = 1; campaign <= 2; ++campaign) {
                SampleRandom random(options_.Size.Seed, "ads", static_cast<uint64_t>(day) * 2 + campaign);
                if (campaign == 2 && !random.PerMille(600)) continue;  // the second campaign pauses now and then
                ++row;
                sheet.SetText(row, 1, "CMP-" + std::string(SellerNumber) + "-0" + std::to_string(campaign));
                sheet.SetText(row, 2, campaign == 1 ? "Catalog Ads" : "Search Ads");
                sheet.SetText(row, 3, calendar_.DayFirst(day));
                // About 2 to 6 percent of the day's sales, charged as a deduction so that the ads
                // cost lowers the total profit.
                sheet.SetNumber(row, 4,
                                -RupeesNumber(std::max<int64_t>(5000, ordersPerDay * random.Between(1000, 3000))));
            }
        }
    }

    void Report(const fs::path& path, int64_t rows) const {
        std::cout << "Wrote " << fs::relative(path, options_.Folder).string() << " (" << rows << " rows)\n";
    }

    const Options& options_;
    Calendar calendar_;
    SampleCatalog catalog_;
};

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    try {
        SampleWriter(options).WriteAll();
    } catch (const std::exception& error) {
        std::cerr << "generate_sample_data: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
