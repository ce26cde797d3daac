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
    // SubOrderNo normalised when the row is read (trimmed, lower-cased by invariant rules, absent
    // as empty): what matches the line with its payments. Usually the very text of SubOrderNo.
    TextRef SubOrderKey;
};
