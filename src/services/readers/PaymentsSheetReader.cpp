// FileReaderService::ReadOrderPaymentsXlsx: the "Order Payments" sheet of a payment statement.
#include "platform/Console.h"
#include "platform/FileSystem.h"
#include "platform/FreshList.h"
#include "services/readers/FileReaderService.h"
#include "services/readers/HeaderedSheetReader.h"
#include "services/domain/OrderStatus.h"
#include "services/domain/SubOrderKeys.h"

namespace {

// HeaderMap::FindColumn looks each alias list up in the sheet's header row, so a column is found
// under any of the names listed for it.
const std::vector<std::string_view> SubOrderNoAliases = {"Sub Order No", "SubOrderNo"};
const std::vector<std::string_view> OrderDateAliases = {"Order Date", "OrderDate"};
const std::vector<std::string_view> PaymentDateAliases = {"Payment Date", "PaymentDate"};
const std::vector<std::string_view> SupplierSkuAliases = {"Supplier SKU", "SupplierSKU", "Supplier_SKU",
                                                          "SupplierSku", "SKU"};
const std::vector<std::string_view> LiveOrderStatusAliases = {"Live Order Status", "LiveOrderStatus"};
const std::vector<std::string_view> RecoveryReasonAliases = {"Recovery Reason", "RecoveryReason"};
const std::vector<std::string_view> ClaimsAliases = {"Claims", "Claim Amount", "ClaimAmount"};
const std::vector<std::string_view> QuantityAliases = {"Quantity", "Qty", "quantity"};
const std::vector<std::string_view> FinalSettlementAmountAliases = {"Final Settlement Amount",
                                                                    "FinalSettlementAmount", "Final Settlement"};
const std::vector<std::string_view> RecoveryAliases = {"Recovery", "Recovery Amount", "RecoveryAmount"};

// The title row, the header row and the row below it come before the data.
constexpr HeaderedSheetLayout PaymentsLayout{true, 4, "Warning: could not parse an XLSX payment row: "};

// The column of each field, found once per sheet.
struct PaymentColumns {
    // A field whose header matches none of its aliases stays an empty optional, and the cell
    // readers get that empty column for every row.
    explicit PaymentColumns(const HeaderMap& headers)
        : SubOrderNo(headers.FindColumn(SubOrderNoAliases)),
          OrderDate(headers.FindColumn(OrderDateAliases)),
          PaymentDate(headers.FindColumn(PaymentDateAliases)),
          SupplierSKU(headers.FindColumn(SupplierSkuAliases)),
          LiveOrderStatus(headers.FindColumn(LiveOrderStatusAliases)),
          RecoveryReason(headers.FindColumn(RecoveryReasonAliases)),
          Claims(headers.FindColumn(ClaimsAliases)),
          Quantity(headers.FindColumn(QuantityAliases)),
          FinalSettlementAmount(headers.FindColumn(FinalSettlementAmountAliases)),
          Recovery(headers.FindColumn(RecoveryAliases)) {}

    // Hands all ten columns to HeaderedSheetReader::FoundColumns; the header callback returns this
    // list to Read.
    std::vector<uint32_t> Found() const {
        return HeaderedSheetReader::FoundColumns({SubOrderNo, OrderDate, PaymentDate, SupplierSKU, LiveOrderStatus,
                                                  RecoveryReason, Claims, Quantity, FinalSettlementAmount, Recovery});
    }

    std::optional<uint32_t> SubOrderNo, OrderDate, PaymentDate, SupplierSKU, LiveOrderStatus, RecoveryReason,
        Claims, Quantity, FinalSettlementAmount, Recovery;
};

}  // namespace

std::vector<PaymentRow> FileReaderService::ReadOrderPaymentsXlsx(const std::string& path, TextStore& texts) const {
    std::vector<PaymentRow> rows;
    const WorkbookReader workbook(FileSystem::PathFromUtf8(path));
    // The sheet named "Order Payments" is preferred. A workbook without it is read from its first
    // worksheet, and one with no worksheet at all gives an empty list.
    std::optional<size_t> sheet = workbook.FindWorksheet("Order Payments");
    if (!sheet) sheet = workbook.FirstWorksheet();
    if (!sheet) return rows;

    // Set by the header callback. The row callback dereferences it without a check, so it depends
    // on Read calling the header callback before any row.
    std::optional<PaymentColumns> columns;
    // Every text a payment row refers to is stored in `texts` through this handle, which the row
    // callback captures by reference.
    TextStore::FileTexts kept(texts);
    const bool used = HeaderedSheetReader::Read(
        workbook, *sheet, PaymentsLayout, [&](const HeaderMap& headers) { return columns.emplace(headers).Found(); },
        [&](const SheetRow& row) {
            // All ten cells are read before any parsing. A column that was not found gives an
            // empty optional here, not a failed row.
            const auto subOrderNo = CellTextInColumn(row, columns->SubOrderNo);
            const auto orderDate = DateCellInColumn(row, columns->OrderDate);
            const auto paymentDate = DateCellInColumn(row, columns->PaymentDate);
            const auto supplierSku = CellTextInColumn(row, columns->SupplierSKU);
            const auto status = CellTextInColumn(row, columns->LiveOrderStatus);
            const auto recoveryReason = CellTextInColumn(row, columns->RecoveryReason);
            const auto claims = AmountTextInColumn(row, columns->Claims);
            const auto quantity = CellTextInColumn(row, columns->Quantity);
            const auto finalSettlement = AmountTextInColumn(row, columns->FinalSettlementAmount);
            const auto recovery = AmountTextInColumn(row, columns->Recovery);
            PaymentRow payment;
            // Dates, amounts and the quantity are parsed before any text is kept, so the order of
            // these steps matters.
            payment.OrderDate = parser_.ParseDate(orderDate);
            payment.PaymentDate = parser_.ParseDate(paymentDate);
            payment.Claims = parser_.ParseDecimal(claims);
            payment.Quantity = parser_.ParseInt(quantity);
            payment.FinalSettlementAmount = parser_.ParseDecimal(finalSettlement);
            payment.Recovery = parser_.ParseDecimal(recovery);
            // Kept only once the row has parsed, so a skipped row stores nothing. Sub-order
            // numbers differ from row to row; the other texts repeat.
            const auto keepRepeated = [&kept](const std::optional<std::string>& text) {
                return text ? kept.KeepRepeated(*text) : TextRef();
            };
            // The sub-order number is kept with Keep, and its key is then worked out from that
            // kept reference. An absent number gives an empty TextRef, and its key comes from
            // that.
            payment.SubOrderNo = subOrderNo ? kept.Keep(*subOrderNo) : TextRef();
            payment.SubOrderKey = SubOrderKeys::KeyOf(payment.SubOrderNo, kept);
            payment.SupplierSKU = keepRepeated(supplierSku);
            // Unlike the other optional texts, a missing status becomes OrderStatus::Unknown
            // rather than an empty reference.
            payment.LiveOrderStatus = status ? kept.KeepRepeated(*status) : TextRef(OrderStatus::Unknown);
            payment.RecoveryReason = keepRepeated(recoveryReason);
            // Appended through AppendToLargeList rather than push_back.
            AppendToLargeList(rows, std::move(payment));
        });
    // The count is printed only when Read reports that the sheet was used. An unused sheet still
    // returns the rows gathered so far, which may be none.
    if (used) {
        Console::Current().WriteLine("Read " + std::to_string(rows.size()) + " rows from XLSX Order Payments sheet.");
    }
    return rows;
}
