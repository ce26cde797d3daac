#pragma once
// One data line of an orders export. Absent text (no matching column, or a short line) differs
// from empty text. The texts live in the run's TextStore.
#include <optional>

#include "models/PackedOptional.h"
#include "models/TextRef.h"

struct CsvOrderRow {
    TextRef SubOrderNo;
    OptionalDate OrderDate;
    TextRef SKU;
    TextRef Size;
    TextRef ReasonForCreditEntry;
    std::optional<int> Quantity;
};
