#pragma once
// The "Detailed Data" sheet: one line per report row, sorted by status rank and order date. It is
// also the source of both pivot tables, so its header texts are their field names.
#include <vector>

#include "services/domain/ReportRows.h"
#include "platform/xlsx/write/WorkbookWriter.h"

class DetailedDataSheet {
public:
    // Adds the sheet with its rows (the list itself is left as it is) and returns the pivot cache
    // over it.
    static Xlsx::PivotCache& Add(Xlsx::WorkbookWriter& book, const ReportRows& rows);
};
