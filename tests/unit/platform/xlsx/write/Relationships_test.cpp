/*
 * Checks the XML of a Relationships part: entries come out in the order they were added, and each
 * type gets the officeDocument relationships namespace as its prefix.
 */
#include "platform/xlsx/write/Relationships.h"

#include <gtest/gtest.h>

namespace {

TEST(Relationships, ListsEachTargetUnderItsIdAndOfficeDocumentType) {
    Xlsx::Relationships rels;
    // With no entries, the root element is still written, opened and closed.
    EXPECT_EQ(rels.Xml(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"></Relationships>");
    // Only the last segment of the type is passed; Xml supplies the namespace prefix.
    rels.Add("rId1", "worksheet", "worksheets/sheet1.xml");
    rels.Add("rId2", "styles", "styles.xml");
    EXPECT_EQ(rels.Xml(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
              "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              "styles\" Target=\"styles.xml\"/>"
              "</Relationships>");
}

}  // namespace
