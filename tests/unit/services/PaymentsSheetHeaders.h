#pragma once
// Test helper: the header row of a payment statement's Order Payments sheet, the ten columns read.
#include <vector>

#include "platform/xlsx/TestWorkbook.h"

inline const std::vector<TestCell> PaymentsSheetHeaders = {
    TestCell::Text("Sub Order No"), TestCell::Text("Order Date"), TestCell::Text("Payment Date"),
    TestCell::Text("Supplier SKU"), TestCell::Text("Live Order Status"), TestCell::Text("Recovery Reason"),
    TestCell::Text("Claims"), TestCell::Text("Quantity"), TestCell::Text("Final Settlement Amount (INR)"),
    TestCell::Text("Recovery Amount")};
