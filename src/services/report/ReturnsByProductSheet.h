#pragma once
// The "Returns by Product" sheet: which products come back, per SKU and size of the detail rows,
// with a chart of the ten that need the most attention.
#include <vector>

#include "services/domain/ReportRows.h"
#include "platform/xlsx/write/WorkbookWriter.h"

class ReturnsByProductSheet {
public:
    // Adds the sheet: the ranked products of `rows` in a thin grid under a bold, filled, frozen
    // header with an AutoFilter, the two rates as percentages; beside it a bar chart of the first
    // ten products' returns and RTO.
    static void Add(Xlsx::WorkbookWriter& book, const ReportRows& rows);
};
