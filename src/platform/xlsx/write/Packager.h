#pragma once
// Assembles a workbook's package: numbers its parts, has each one written, and writes the content
// types and relationships that tie them together, in the order spreadsheet applications write them.
#include <memory>
#include <optional>
#include <vector>

#include "platform/DateTime.h"

namespace Xlsx {

class Styles;
class WorksheetWriter;
class ZipWriter;

// Writes every part of the workbook whose completed sheets are `sheets` (in tab order, at least
// one) and whose cell formats are `styles` into `zip`, with the theme and the document properties
// (created at `createdUtc`, when given), and finishes the archive. The number formats of the pivot
// tables' data fields join `styles`.
void WritePackage(ZipWriter& zip, const std::vector<std::unique_ptr<WorksheetWriter>>& sheets, Styles& styles,
                  const std::optional<DateTime>& createdUtc);

}  // namespace Xlsx
