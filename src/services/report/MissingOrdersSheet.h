#pragma once
// The "Missing Orders" sheet: the orders of the exports that have no payment yet.
#include <vector>

#include "models/MissingOrderData.h"
#include "platform/xlsx/write/WorkbookWriter.h"

class MissingOrdersSheet {
public:
    // Adds the sheet with one row per missing order, in list order.
    static void Add(Xlsx::WorkbookWriter& book, const std::vector<MissingOrderData>& missingOrders);
};
