#pragma once
// Numbers as workbook XML writes them: the shortest text that reads back as the same double,
// "." as decimal point, never the user's locale.
#include <string>

namespace Xlsx {

std::string NumberText(double value);

}  // namespace Xlsx
