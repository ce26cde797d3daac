/*
 * Checks the content-types XML: the two default extensions come first, and then each added part
 * follows in the order it was added.
 */
#include "platform/xlsx/write/ContentTypes.h"

#include <gtest/gtest.h>

namespace {

// Each Add method prefixes the given suffix with its family's media type, and the part name gains
// a leading slash.
TEST(ContentTypes, ListsTheDefaultsThenEachPartWithItsFamilysType) {
    Xlsx::ContentTypes types;
    types.AddSpreadsheetPart("xl/workbook.xml", "sheet.main+xml");
    types.AddOfficeDocumentPart("xl/drawings/drawing1.xml", "drawing+xml");
    EXPECT_EQ(types.Xml(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
              "<Override PartName=\"/xl/workbook.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
              "<Override PartName=\"/xl/drawings/drawing1.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>"
              "</Types>");
}

}  // namespace
