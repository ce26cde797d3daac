#pragma once
// One data line of an orders export. Absent text (no matching column, or a short line) differs
// from empty text. The texts live in the run's TextStore.
#include <optional>

#include "models/TextRef.h"
#include "platform/DateTime.h"

struct CsvOrderRow {
    TextRef SubOrderNo;
    std::optional<DateTime> OrderDate;
    TextRef SKU;
    TextRef Size;
    TextRef ReasonForCreditEntry;
    std::optional<int> Quantity;
};
