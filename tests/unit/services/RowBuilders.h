#pragma once
// Short constructors for the rows that the compute-profit tests build in memory.
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "models/CsvOrderRow.h"
#include "models/PaymentRow.h"
#include "platform/DateTime.h"
#include "platform/Decimal.h"
#include "services/domain/SubOrderKeys.h"
#include "services/domain/TextStore.h"

// A row text for `text` (absent stays absent), kept until the test program ends.
inline TextRef Kept(const std::optional<std::string>& text) {
    static TextStore::Arena arena;
    return text ? arena.Keep(*text) : TextRef();
}

// The key the readers give a sub-order number, kept until the test program ends.
inline TextRef SubOrderKeyOf(TextRef subOrder) {
    static TextStore::Arena arena;
    return SubOrderKeys::KeyOf(subOrder, arena);
}

// How test failures show a row's optional date or amount. Every test that compares rows' fields
// includes this header, so that all of them print alike.
template <typename T>
std::ostream& operator<<(std::ostream& out, const PackedOptional<T>& value) {
    return value ? out << ::testing::PrintToString(*value) : out << "(absent)";
}

// How test failures show a row text.
inline std::ostream& operator<<(std::ostream& out, const TextRef& text) {
    return text ? out << '"' << *text << '"' : out << "(absent)";
}

inline Decimal Dec(const char* text) { return Decimal::ParseInvariant(text).value(); }

inline DateTime At(int year, int month, int day, int hour = 0, int minute = 0) {
    return DateTime::FromParts(year, month, day, hour, minute).value();
}

// Texts are literals, Kept(...) or absent.
inline CsvOrderRow Order(TextRef subOrder, std::optional<DateTime> date, TextRef sku = "SKU1", TextRef size = "M",
                         TextRef reason = "", std::optional<int> quantity = 1) {
    return {subOrder, date, sku, size, reason, quantity, SubOrderKeyOf(subOrder)};
}

inline PaymentRow Payment(TextRef subOrder, std::optional<DateTime> paymentDate, TextRef status,
                          std::optional<Decimal> settlement) {
    PaymentRow row;
    row.SubOrderNo = subOrder;
    row.SubOrderKey = SubOrderKeyOf(subOrder);
    row.OrderDate = At(2025, 3, 1);
    row.PaymentDate = paymentDate;
    row.SupplierSKU = "SKU1";
    row.LiveOrderStatus = status;
    row.RecoveryReason = "";
    row.Quantity = 1;
    row.FinalSettlementAmount = settlement;
    return row;
}
