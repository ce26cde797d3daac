#pragma once
// The workbook part (xl/workbook.xml): the sheets in tab order, the names of their AutoFilter
// ranges and the pivot caches, each reached through the workbook's relationships.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Xlsx {

class WorkbookPart {
public:
    // Adds the next sheet in tab order, named `name`, with the number `sheetId` and reached through
    // the relationship `relationshipId`.
    void AddSheet(const std::string& name, size_t sheetId, const std::string& relationshipId);
    // Names `range` the AutoFilter range of the sheet at tab position `sheetIndex` (from 0).
    void AddFilterRange(size_t sheetIndex, const std::string& range);
    // Adds the pivot cache `cacheId`, whose definition is reached through `relationshipId`.
    void AddPivotCache(uint32_t cacheId, const std::string& relationshipId);
    // The part's XML.
    std::string Xml() const;

private:
    std::string sheets_;
    std::string filterNames_;
    std::string caches_;
};

}  // namespace Xlsx
