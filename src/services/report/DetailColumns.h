#pragma once
// The columns of the "Detailed Data" sheet, A to L: their order, their header texts and what each
// holds for a report row. The header texts are also the field names the pivot tables built over
// that sheet go by, so both take them from here. A new column is added here alone.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "models/MergedRow.h"
#include "platform/Culture.h"
#include "platform/xlsx/write/WorksheetWriter.h"
#include "services/report/ReportRowText.h"

enum class DetailColumn : uint32_t {
    SubOrderNo = 1, OrderDate, Sku, Size, ReasonForCreditEntry, Quantity,
    LiveOrderStatus, Claims, FinalSettlementAmount, ProductCost, Recovery, Profit,
};

namespace DetailColumns {

// The header texts in column order.
inline constexpr std::array<std::string_view, 12> Headers = {
    "SubOrderNo", "OrderDate", "SKU", "Size", "ReasonForCreditEntry", "Quantity",
    "LiveOrderStatus", "Claims", "FinalSettlementAmount", "ProductCost", "Recovery", "Profit",
};

// The column's number (A = 1).
constexpr uint32_t NumberOf(DetailColumn column) { return static_cast<uint32_t>(column); }
static_assert(NumberOf(DetailColumn::Profit) == Headers.size(), "one header text per column");

// The column's header text, which names the pivot tables' field.
inline std::string FieldOf(DetailColumn column) { return std::string(Headers[NumberOf(column) - 1]); }

// The order date column's text of a date: in `culture`'s calendar, "yyyy-MM-dd".
inline std::string OrderDateText(const DateTime& date, const Culture& culture) {
    return culture.FormatDate(date, Culture::DatePattern::YearMonthDay);
}

// The cells of one report row, in every column; the order date in `culture`'s calendar. The row's
// texts outlive the report (they are in the run's text store, or literals), so the pivot cache over
// the sheet keeps views of them.
inline void WriteRow(Xlsx::WorksheetWriter::RowCells& cells, const MergedRow& row, const Culture& culture) {
    const auto amountOrZero = [](const OptionalAmount& amount) { return amount ? amount->ToDouble() : 0.0; };
    using enum DetailColumn;
    cells.LastingText(NumberOf(SubOrderNo), TextOrEmpty(row.SubOrderNo));
    const OptionalDate& date = row.OrderDate;
    cells.Text(NumberOf(OrderDate),
               date ? OrderDateText(*date, culture) : std::string());
    cells.LastingText(NumberOf(Sku), RowSku(row).View());
    cells.LastingText(NumberOf(Size), TextOrEmpty(row.CSV_Size));
    cells.LastingText(NumberOf(ReasonForCreditEntry), TextOrEmpty(row.CSV_ReasonForCreditEntry));
    cells.Number(NumberOf(Quantity), row.QuantityUsed);
    cells.LastingText(NumberOf(LiveOrderStatus), TextOrEmpty(row.XLSX_LiveOrderStatus));
    cells.Number(NumberOf(Claims), amountOrZero(row.XLSX_Claims));
    cells.Number(NumberOf(FinalSettlementAmount), row.FinalSettlementAmount.ToDouble());
    cells.Number(NumberOf(ProductCost), row.ProductCost.ToDouble());
    cells.Number(NumberOf(Recovery), amountOrZero(row.XLSX_Recovery));
    cells.Number(NumberOf(Profit), row.Profit.ToDouble());
}

}  // namespace DetailColumns
