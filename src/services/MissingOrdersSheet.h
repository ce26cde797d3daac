#pragma once
// The "Missing Orders" sheet: the orders of the exports that have no payment yet.
#include <vector>

#include "models/MissingOrderData.h"
#include "platform/xlsx/Workbook.h"

class MissingOrdersSheet {
public:
    // Adds the sheet with one row per missing order, in list order.
    static void Add(Xlsx::Workbook& book, const std::vector<MissingOrderData>& missingOrders);
};
