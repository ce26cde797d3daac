#pragma once
// One data line of an orders export. Absent text (no matching column, or a short line) differs
// from empty text.
#include <optional>
#include <string>

#include "platform/DateTime.h"

struct CsvOrderRow {
    std::optional<std::string> SubOrderNo;
    std::optional<DateTime> OrderDate;
    std::optional<std::string> SKU;
    std::optional<std::string> Size;
    std::optional<std::string> ReasonForCreditEntry;
    std::optional<int> Quantity;
};
