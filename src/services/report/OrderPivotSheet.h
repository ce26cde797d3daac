#pragma once
// The "Pivot Table" sheet: order counts and money per live order status, filterable by SKU and size.
#include "platform/xlsx/write/WorkbookWriter.h"

class OrderPivotSheet {
public:
    // Adds the sheet with its title and "PivotTable1" over the detail sheet's pivot cache.
    static void Add(Xlsx::WorkbookWriter& book, Xlsx::PivotCache& detailCache);
};
