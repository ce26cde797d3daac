#pragma once
// The theme part (xl/theme/theme1.xml) that spreadsheet applications resolve a workbook's
// automatic colours and fonts from: the standard Office colours, Calibri, plain fills and lines.
#include <string>

namespace Xlsx {

class ZipWriter;

void WriteTheme(ZipWriter& zip, const std::string& partName);

}  // namespace Xlsx
