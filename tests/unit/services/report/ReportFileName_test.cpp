/*
 * Checks the report file name: both period dates, then the creation moment as a compact digit
 * stamp in parentheses, ending in .xlsx.
 */
#include "services/report/ReportFileName.h"

#include <gtest/gtest.h>

TEST(ReportFileName, DatesAndLocalTimeStamp) {
    EXPECT_EQ(ReportFileName(DateTime::FromParts(2025, 1, 1).value(), DateTime::FromParts(2025, 1, 31).value(),
                             DateTime::FromParts(2025, 2, 2, 14, 5, 9).value()),
              "VendaroProfitReport_2025-01-01_to_2025-01-31_(20250202_140509).xlsx");
}
