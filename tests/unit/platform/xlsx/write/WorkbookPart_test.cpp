/*
 * Checks the workbook part that WorkbookPart writes: a fixed head and the sheets, then hidden
 * filter names and pivot caches only when they were added.
 */
#include "platform/xlsx/write/WorkbookPart.h"

#include <gtest/gtest.h>

namespace {

// Head is shared by both tests: the declaration, the namespaces and a single book view with the
// first tab active.
const std::string Head =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView activeTab=\"0\"/></bookViews>";

TEST(WorkbookPart, ListsOnlyTheSheetsWhenThereAreNoFiltersOrCaches) {
    Xlsx::WorkbookPart workbook;
    // The ampersand and the quotes in the sheet name are escaped inside the attribute.
    workbook.AddSheet("R&D \"Q1\"", 1, "rId1");
    EXPECT_EQ(workbook.Xml(),
              Head + "<sheets><sheet name=\"R&amp;D &quot;Q1&quot;\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
}

TEST(WorkbookPart, NamesFilterRangesAndListsPivotCachesAfterTheSheets) {
    Xlsx::WorkbookPart workbook;
    workbook.AddSheet("Data", 1, "rId1");
    workbook.AddSheet("Pivot", 2, "rId2");
    // The filter name is local to sheet index 0, and its range text is escaped but otherwise
    // written as given.
    workbook.AddFilterRange(0, "'R&D'!$A$1:$C$9");
    // The cache id and relationship id are written as passed, and definedNames precede
    // pivotCaches.
    workbook.AddPivotCache(7, "rId4");
    EXPECT_EQ(workbook.Xml(),
              Head +
                  "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>"
                  "<sheet name=\"Pivot\" sheetId=\"2\" r:id=\"rId2\"/></sheets>"
                  "<definedNames><definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"0\" hidden=\"1\">"
                  "'R&amp;D'!$A$1:$C$9</definedName></definedNames>"
                  "<pivotCaches><pivotCache cacheId=\"7\" r:id=\"rId4\"/></pivotCaches></workbook>");
}

}  // namespace
