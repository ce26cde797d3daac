#pragma once
// The name of a report file in the output folder.
#include <string>

#include "platform/DateTime.h"

// "VendaroProfitReport_<start>_to_<end>_(<yyyyMMdd_HHmmss>).xlsx".
std::string ReportFileName(const DateTime& startDate, const DateTime& endDate, const DateTime& now);
