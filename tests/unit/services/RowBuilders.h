#pragma once
// Short constructors for the rows that the compute-profit tests build in memory.
#include <optional>
#include <string>

#include "models/CsvOrderRow.h"
#include "models/PaymentRow.h"
#include "platform/DateTime.h"
#include "platform/Decimal.h"

inline Decimal Dec(const char* text) { return Decimal::ParseInvariant(text).value(); }

inline DateTime At(int year, int month, int day, int hour = 0, int minute = 0) {
    return DateTime::FromParts(year, month, day, hour, minute).value();
}

inline CsvOrderRow Order(std::optional<std::string> subOrder, std::optional<DateTime> date,
                         std::optional<std::string> sku = "SKU1", std::optional<std::string> size = "M",
                         std::optional<std::string> reason = "", std::optional<int> quantity = 1) {
    return {std::move(subOrder), date, std::move(sku), std::move(size), std::move(reason), quantity};
}

inline PaymentRow Payment(std::optional<std::string> subOrder, std::optional<DateTime> paymentDate,
                          std::optional<std::string> status, std::optional<Decimal> settlement) {
    PaymentRow row;
    row.SubOrderNo = std::move(subOrder);
    row.OrderDate = At(2025, 3, 1);
    row.PaymentDate = paymentDate;
    row.SupplierSKU = "SKU1";
    row.LiveOrderStatus = std::move(status);
    row.RecoveryReason = "";
    row.Quantity = 1;
    row.FinalSettlementAmount = settlement;
    return row;
}
