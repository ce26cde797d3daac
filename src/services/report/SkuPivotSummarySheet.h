#pragma once
// The "SKU Pivot Summary" sheet: order counts and money per SKU and size.
#include "platform/xlsx/write/WorkbookWriter.h"

class SkuPivotSummarySheet {
public:
    // Adds the sheet with its title and "PivotTable2" over the detail sheet's pivot cache.
    static void Add(Xlsx::WorkbookWriter& book, Xlsx::PivotCache& detailCache);
};
