/*
 * Builds the report's file name from the ISO start and end dates and a timestamp of `now`.
 */
#include "services/report/ReportFileName.h"

std::string ReportFileName(const DateTime& startDate, const DateTime& endDate, const DateTime& now) {
    return "VendaroProfitReport_" + startDate.ToIsoDate() + "_to_" + endDate.ToIsoDate() + "_(" + now.ToFileStamp() +
           ").xlsx";
}
