/*
 * Checks the pivot parts a WorkbookWriter saves. A source sheet gets a PivotCache before its cells
 * are written, and pivot tables on other sheets are built on that cache. Save then writes the
 * cache definition, the table definitions, and the relationships and content types that link them.
 * Each test saves into the fixture's temporary folder, reopens the file with WrittenPackage and
 * matches XML fragments of single parts, using Element to cut one element out of a part. The tests
 * cover item de-duplication and sorting, the layout of filters, rows and data fields, empty and
 * sparse sources, and layouts refused with ArgumentException or InvalidOperationException.
 */
#include "platform/xlsx/write/PivotTable.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/Error.h"
#include "platform/xlsx/TemporaryFolder.h"
#include "platform/xlsx/write/WorkbookWriter.h"
#include "platform/xlsx/write/WrittenPackage.h"

namespace {

using Xlsx::PivotFunction;
using Xlsx::PivotRowFieldOptions;
using Xlsx::PivotSubtotal;

// One source row: the three texts go to the first three columns and the two numbers to the last
// two, as WriteSource lays them out.
struct SourceRow {
    const char* Order;
    const char* Sku;
    const char* Status;
    double Quantity;
    double Amount;
};

// A detail sheet: SubOrderNo, SKU, LiveOrderStatus, Quantity, Amount.
Xlsx::PivotCache& WriteSource(Xlsx::WorkbookWriter& book, const std::vector<SourceRow>& rows) {
    Xlsx::WorksheetWriter& sheet = book.AddWorksheet("Detailed Data");
    // The cache is added right after the sheet and before any cell is set; the last test shows
    // that adding a cache to a sheet that already holds rows is refused.
    Xlsx::PivotCache& cache = book.AddPivotCache(sheet);
    const char* headers[] = {"SubOrderNo", "SKU", "LiveOrderStatus", "Quantity", "Amount"};
    // Headers fill row 1, columns 1 to 5, and data starts at row 2, so n rows give the source
    // range A1:E(n+1); five rows give A1:E6.
    for (uint32_t column = 1; column <= 5; ++column) sheet.SetText(1, column, headers[column - 1]);
    for (uint32_t i = 0; i < rows.size(); ++i) {
        sheet.SetText(i + 2, 1, rows[i].Order);
        sheet.SetText(i + 2, 2, rows[i].Sku);
        sheet.SetText(i + 2, 3, rows[i].Status);
        sheet.SetNumber(i + 2, 4, rows[i].Quantity);
        sheet.SetNumber(i + 2, 5, rows[i].Amount);
    }
    return cache;
}

// Both options use the Count subtotal and differ only in the second flag; with that flag set, the
// field's items are written with sd="0", as the first test checks.
const PivotRowFieldOptions CollapsedCount{PivotSubtotal::Count, true, true};
const PivotRowFieldOptions ExpandedCount{PivotSubtotal::Count, false, true};

// The XML of the element `name` in `xml` whose attribute text contains `marker` (first match).
std::string Element(const std::string& xml, const std::string& name, const std::string& marker = "") {
    // Each pass looks for the next start tag that begins with name; this also hits longer names
    // such as cacheFields, which the marker check then skips because their opening tag lacks the
    // marker.
    for (size_t at = xml.find("<" + name); at != std::string::npos; at = xml.find("<" + name, at + 1)) {
        const size_t selfClose = xml.find("/>", at);
        const size_t open = xml.find('>', at);
        // An element is self-closing when its first "/>" comes before its first ">", as in <m/>.
        // Otherwise it runs to the first closing tag of name after it, and the end offset adds the
        // name plus the three characters of "</" and ">".
        const size_t end = (selfClose != std::string::npos && selfClose < open)
            ? selfClose + 2
            : xml.find("</" + name + ">", at) + name.size() + 3;
        const std::string element = xml.substr(at, end - at);
        // Only the opening tag is searched for the marker; an empty marker is found at position 0,
        // so the first element of that name is returned.
        if (element.substr(0, element.find('>')).find(marker) != std::string::npos) return element;
    }
    // No element of that name has the marker in its opening tag.
    return "";
}

class PivotTableTest : public ::testing::Test {
protected:
    // Each test gets its own folder, so every test can save to the same file name.
    TemporaryFolder folder;
};

TEST_F(PivotTableTest, CacheListsAxisItemsOnceCaseBlindAndDescribesTheOtherFields) {
    Xlsx::WorkbookWriter book(folder / "out.xlsx");
    // Duplicates that differ only in case (Kurta-Red and KURTA-RED, Delivered and delivered,
    // Délivré and DÉLIVRÉ) share the item of their first spelling, so SKU keeps 4 items and
    // LiveOrderStatus keeps 3.
    Xlsx::PivotCache& cache = WriteSource(book, {{"o1", "Kurta-Red", "Delivered", 1, 10.5},
                                                 {"o2", "KURTA-RED", "delivered", 2, -3},
                                                 {"o3", "", "Return", 3, 0},
                                                 {"o4", "Top&Tee<5>", "Délivré", 1, 7.25},
                                                 {"o5", "Saree", "DÉLIVRÉ", 1, 1}});
    Xlsx::PivotTable& table = book.AddWorksheet("Pivot").AddPivotTable("PivotTable1", 3, 1, cache);
    table.AddRowField("LiveOrderStatus", CollapsedCount);
    table.AddRowField("sku", ExpandedCount);  // field names match case-blind too
    table.AddDataField("Amount", PivotFunction::Sum);
    book.Save();

    const WrittenPackage package(folder / "out.xlsx");
    const std::string& xml = package.Part("xl/pivotCache/pivotCacheDefinition1.xml");
    // The cache stores no records and asks for a refresh on load; the second test confirms that no
    // records part is written.
    EXPECT_NE(xml.find("saveData=\"0\" refreshOnLoad=\"1\""), std::string::npos);
    EXPECT_NE(xml.find("<worksheetSource ref=\"A1:E6\" sheet=\"Detailed Data\"/>"), std::string::npos);
    // SubOrderNo is on no axis and in no data field, so its shared items stay empty.
    EXPECT_EQ(Element(xml, "cacheField", "SubOrderNo"), "<cacheField name=\"SubOrderNo\" numFmtId=\"0\"><sharedItems/></cacheField>");
    EXPECT_EQ(Element(xml, "cacheField", "\"SKU\""),
              // An empty text is an item of its own (a missing cell would be the blank <m/>).
              "<cacheField name=\"SKU\" numFmtId=\"0\"><sharedItems count=\"4\"><s v=\"Kurta-Red\"/><s v=\"\"/>"
              "<s v=\"Top&amp;Tee&lt;5&gt;\"/><s v=\"Saree\"/></sharedItems></cacheField>");
    // Status items in first-seen order are Delivered 0, Return 1 and Délivré 2; the table check at
    // the end sorts them to 0, 2, 1.
    EXPECT_EQ(Element(xml, "cacheField", "LiveOrderStatus"),
              "<cacheField name=\"LiveOrderStatus\" numFmtId=\"0\"><sharedItems count=\"3\"><s v=\"Delivered\"/>"
              "<s v=\"Return\"/><s v=\"Délivré\"/></sharedItems></cacheField>");
    // Numeric fields get no item list, only type flags and their range. Quantity's values 1, 2, 3,
    // 1, 1 are all whole, which adds containsInteger, while Amount's -3 to 10.5 is not.
    EXPECT_EQ(Element(xml, "cacheField", "Quantity"),
              "<cacheField name=\"Quantity\" numFmtId=\"0\"><sharedItems containsSemiMixedTypes=\"0\" containsString=\"0\" "
              "containsNumber=\"1\" containsInteger=\"1\" minValue=\"1\" maxValue=\"3\"/></cacheField>");
    EXPECT_EQ(Element(xml, "cacheField", "Amount"),
              "<cacheField name=\"Amount\" numFmtId=\"0\"><sharedItems containsSemiMixedTypes=\"0\" containsString=\"0\" "
              "containsNumber=\"1\" minValue=\"-3\" maxValue=\"10.5\"/></cacheField>");

    const std::string& workbook = package.Part("xl/workbook.xml");
    // The pivotCaches list must follow </sheets> in the workbook part, and its r:id rId4 must
    // match the workbook relationship checked next.
    EXPECT_LT(workbook.find("</sheets>"), workbook.find("<pivotCaches><pivotCache cacheId=\"1\" r:id=\"rId4\"/></pivotCaches>"));
    EXPECT_NE(package.Part("xl/_rels/workbook.xml.rels").find("Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/pivotCacheDefinition\" Target=\"pivotCache/pivotCacheDefinition1.xml\""), std::string::npos);
    // Sheet2 is the Pivot sheet; its rels and the table's rels chain sheet to table to cache
    // definition.
    EXPECT_NE(package.Part("xl/worksheets/_rels/sheet2.xml.rels").find("Target=\"../pivotTables/pivotTable1.xml\""), std::string::npos);
    EXPECT_NE(package.Part("xl/pivotTables/_rels/pivotTable1.xml.rels").find("Target=\"../pivotCache/pivotCacheDefinition1.xml\""), std::string::npos);
    EXPECT_NE(package.Part("[Content_Types].xml").find("PartName=\"/xl/pivotTables/pivotTable1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.pivotTable+xml\""), std::string::npos);

    // Items sorted ascending case-blind; collapsed items carry sd="0".
    const std::string& pivot = package.Part("xl/pivotTables/pivotTable1.xml");
    // The first axisRow field in field order is SKU (field 1), not LiveOrderStatus (field 2), even
    // though the status was added first. SKU's first-seen indexes are Kurta-Red 0, empty 1,
    // Top&Tee<5> 2 and Saree 3; sorted they become 1, 0, 3, 2, followed by the countA item, 5 in
    // all.
    EXPECT_EQ(Element(pivot, "pivotField", "axisRow"),  // SKU, expanded: "", Kurta-Red, Saree, Top&Tee<5>
              "<pivotField axis=\"axisRow\" showAll=\"0\" sortType=\"ascending\" defaultSubtotal=\"0\" countASubtotal=\"1\">"
              "<items count=\"5\"><item x=\"1\"/><item x=\"0\"/><item x=\"3\"/><item x=\"2\"/><item t=\"countA\"/></items></pivotField>");
    // Delivered, Délivré, Return: é sorts after e.
    EXPECT_NE(pivot.find("<items count=\"4\"><item sd=\"0\" x=\"0\"/><item sd=\"0\" x=\"2\"/><item sd=\"0\" x=\"1\"/>"
                         "<item t=\"countA\"/></items>"), std::string::npos) << pivot;
}

// Like the report's first pivot table: a report filter, nested row fields, several data fields,
// and a second table sharing the cache.
TEST_F(PivotTableTest, TableDefinitionHoldsFiltersRowsDataFieldsAndStyle) {
    Xlsx::WorkbookWriter book(folder / "out.xlsx");
    // Two rows give two items per text field: A and B for SKU, o1 and o2 for SubOrderNo.
    Xlsx::PivotCache& cache = WriteSource(book, {{"o1", "A", "Delivered", 1, 10}, {"o2", "B", "Return", 2, 20}});
    Xlsx::WorksheetWriter& sheet = book.AddWorksheet("Pivot Table");
    sheet.SetText(1, 1, "title");
    Xlsx::PivotTable& table = sheet.AddPivotTable("PivotTable1", 3, 1, cache);
    table.AddReportFilter("SKU");
    table.AddRowField("LiveOrderStatus", CollapsedCount);
    table.AddRowField("SubOrderNo", ExpandedCount);
    // SubOrderNo is both a row field and a counted data field; the pivotField check below picks it
    // out by that pair of attributes.
    table.AddDataField("SubOrderNo", PivotFunction::Count);
    table.AddDataField("Amount", PivotFunction::Sum, "#,##0.00");
    // The fourth argument sets the display name; without it the field name is used with a trailing
    // space, as the dataFields check shows.
    table.AddDataField("Quantity", PivotFunction::Sum, "0.000", "Units");
    Xlsx::PivotTable& second = book.AddWorksheet("Second").AddPivotTable("PivotTable2", 3, 1, cache);
    second.AddRowField("SKU", CollapsedCount);
    second.AddDataField("SubOrderNo", PivotFunction::Count, "#,##0");
    second.SetStyle("PivotStyleMedium9");
    // The first flag sets rowGrandTotals and the second sets colGrandTotals, as the second table's
    // root shows (0 and 1).
    second.SetGrandTotals(false, true);
    second.SetAutoFormatting(false);
    book.Save();

    const WrittenPackage package(folder / "out.xlsx");
    const std::string& xml = package.Part("xl/pivotTables/pivotTable1.xml");
    // root is the opening tag of pivotTableDefinition up to its first '>', so only the root's
    // attributes are searched.
    const std::string root = xml.substr(xml.find("<pivotTableDefinition"), xml.find('>', xml.find("<pivotTableDefinition")) - xml.find("<pivotTableDefinition"));
    for (const char* attribute : {"name=\"PivotTable1\"", "cacheId=\"1\"", "dataCaption=\"Values\"", "useAutoFormatting=\"1\"",
                                  "rowGrandTotals=\"1\"", "colGrandTotals=\"1\""}) {
        EXPECT_NE(root.find(attribute), std::string::npos) << attribute;
    }
    // One filter above the body with a blank row between: anchor A3, body from A5; one label
    // column and three data columns; header, two status rows and the grand total.
    EXPECT_EQ(Element(xml, "location"), "<location ref=\"A5:D8\" firstHeaderRow=\"0\" firstDataRow=\"1\" firstDataCol=\"1\" rowPageCount=\"1\" colPageCount=\"1\"/>");
    // There is one pivotField per source column, five here, whether or not the field is used.
    EXPECT_NE(xml.find("<pivotFields count=\"5\">"), std::string::npos);
    // The page field lists SKU's items A and B plus a default item, with no sort and no countA
    // subtotal, unlike the row fields.
    EXPECT_EQ(Element(xml, "pivotField", "axisPage"),
              "<pivotField axis=\"axisPage\" showAll=\"0\"><items count=\"3\"><item x=\"0\"/><item x=\"1\"/><item t=\"default\"/></items></pivotField>");
    EXPECT_EQ(Element(xml, "pivotField", "dataField=\"1\" showAll=\"0\" sortType"),
              "<pivotField axis=\"axisRow\" dataField=\"1\" showAll=\"0\" sortType=\"ascending\" defaultSubtotal=\"0\" countASubtotal=\"1\">"
              "<items count=\"3\"><item x=\"0\"/><item x=\"1\"/><item t=\"countA\"/></items></pivotField>");
    // Field indexes follow the source columns (2 is LiveOrderStatus, 0 is SubOrderNo) and appear
    // in the order they were added.
    EXPECT_NE(xml.find("<rowFields count=\"2\"><field x=\"2\"/><field x=\"0\"/></rowFields>"), std::string::npos);
    // Because the status field is collapsed, only its level is listed: items 0 and 1 (an x without
    // v means index 0), then the grand row.
    EXPECT_NE(xml.find("<rowItems count=\"3\"><i><x/></i><i><x v=\"1\"/></i><i t=\"grand\"><x/></i></rowItems>"), std::string::npos);
    // With several data fields the values run across columns through the pseudo-field -2, with one
    // column item per data field and i giving its index.
    EXPECT_NE(xml.find("<colFields count=\"1\"><field x=\"-2\"/></colFields><colItems count=\"3\"><i><x/></i><i i=\"1\"><x v=\"1\"/></i><i i=\"2\"><x v=\"2\"/></i></colItems>"), std::string::npos);
    // fld 1 is SKU, the report filter.
    EXPECT_NE(xml.find("<pageFields count=\"1\"><pageField fld=\"1\" hier=\"-1\"/></pageFields>"), std::string::npos);
    // Display names equal to a field name get a trailing space; formats become style ids.
    EXPECT_NE(xml.find("<dataFields count=\"3\">"
                       "<dataField name=\"SubOrderNo \" fld=\"0\" subtotal=\"count\" baseField=\"0\" baseItem=\"0\"/>"
                       "<dataField name=\"Amount \" fld=\"4\" baseField=\"0\" baseItem=\"0\" numFmtId=\"4\"/>"
                       "<dataField name=\"Units\" fld=\"3\" baseField=\"0\" baseItem=\"0\" numFmtId=\"164\"/></dataFields>"),
              std::string::npos) << xml;
    // The first table sets no style, so it gets PivotStyleLight16.
    EXPECT_NE(xml.find("<pivotTableStyleInfo name=\"PivotStyleLight16\""), std::string::npos);
    // #,##0.00 and #,##0 map to the built-in ids 4 and 3; only 0.000 needs a custom format, and it
    // takes the first custom id, 164.
    EXPECT_NE(package.Part("xl/styles.xml").find("<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.000\"/></numFmts>"), std::string::npos);

    const std::string& other = package.Part("xl/pivotTables/pivotTable2.xml");
    // Row grand totals are off in the second table, so rowItems lists A and B without a grand row,
    // and its single data field gives one empty column item.
    for (const char* expected : {"name=\"PivotTable2\" cacheId=\"1\"", "useAutoFormatting=\"0\"", "rowGrandTotals=\"0\" colGrandTotals=\"1\"",
                                 "<rowItems count=\"2\"><i><x/></i><i><x v=\"1\"/></i></rowItems>", "<colItems count=\"1\"><i/></colItems>",
                                 "numFmtId=\"3\"", "<pivotTableStyleInfo name=\"PivotStyleMedium9\""}) {
        EXPECT_NE(other.find(expected), std::string::npos) << expected;
    }
    EXPECT_EQ(other.find("<pageFields"), std::string::npos);
    // Both tables point at the same cache, so their rels parts are identical, only one cache
    // definition exists and there is no records part.
    EXPECT_EQ(package.Part("xl/pivotTables/_rels/pivotTable2.xml.rels"), package.Part("xl/pivotTables/_rels/pivotTable1.xml.rels"));
    EXPECT_FALSE(package.Has("xl/pivotCache/pivotCacheDefinition2.xml"));
    EXPECT_FALSE(package.Has("xl/pivotCache/pivotCacheRecords1.xml"));
}

TEST_F(PivotTableTest, HeaderOnlySourceGivesFieldsWithoutItems) {
    Xlsx::WorkbookWriter book(folder / "out.xlsx");
    // With no data rows, the source range is the header row alone.
    Xlsx::PivotCache& cache = WriteSource(book, {});
    Xlsx::PivotTable& table = book.AddWorksheet("Pivot").AddPivotTable("PivotTable1", 3, 1, cache);
    table.AddRowField("LiveOrderStatus", CollapsedCount);
    table.AddDataField("Quantity", PivotFunction::Sum);
    book.Save();

    const WrittenPackage package(folder / "out.xlsx");
    const std::string& definition = package.Part("xl/pivotCache/pivotCacheDefinition1.xml");
    EXPECT_NE(definition.find("<worksheetSource ref=\"A1:E1\""), std::string::npos);
    // A text field on an axis still gets an explicit empty item list, while the numeric Quantity
    // gets a bare sharedItems with no type flags.
    EXPECT_NE(definition.find("<cacheField name=\"LiveOrderStatus\" numFmtId=\"0\"><sharedItems count=\"0\"></sharedItems>"), std::string::npos) << definition;
    EXPECT_NE(definition.find("<cacheField name=\"Quantity\" numFmtId=\"0\"><sharedItems/>"), std::string::npos);
    const std::string& xml = package.Part("xl/pivotTables/pivotTable1.xml");
    // The row field holds only its countA item, and rowItems holds only the grand total.
    EXPECT_NE(xml.find("<items count=\"1\"><item t=\"countA\"/></items>"), std::string::npos);
    EXPECT_NE(xml.find("<rowItems count=\"1\"><i t=\"grand\"><x/></i></rowItems>"), std::string::npos);
    // With no filter the body starts at the anchor A3: header and grand-total rows 3 to 4, and a
    // label column and one data column, A to B.
    EXPECT_NE(xml.find("<location ref=\"A3:B4\""), std::string::npos);
}

TEST_F(PivotTableTest, MissingCellsAndSkippedRowsAreBlankItems) {
    Xlsx::WorkbookWriter book(folder / "out.xlsx");
    // The sheet is built by hand to leave gaps: A3 is missing and row 4 has no cells at all.
    Xlsx::WorksheetWriter& sheet = book.AddWorksheet("Data");
    Xlsx::PivotCache& cache = book.AddPivotCache(sheet);
    sheet.SetText(1, 1, "Status");
    sheet.SetText(1, 2, "Value");
    sheet.SetText(2, 1, "A\tB\nC");  // tab and line feed survive in an attribute only as references
    sheet.SetNumber(3, 2, 5);   // no status
    sheet.SetText(5, 1, "B");   // row 4 skipped
    sheet.SetNumber(5, 2, 1.5);
    // The table sits at A1 of its own sheet and has only a row field with default options, no data
    // field.
    book.AddWorksheet("Pivot").AddPivotTable("P", 1, 1, cache).AddRowField("Status", {});
    book.Save();

    const WrittenPackage package(folder / "out.xlsx");
    const std::string& definition = package.Part("xl/pivotCache/pivotCacheDefinition1.xml");
    // Skipped rows do not end the range; it runs to the last written row, 5.
    EXPECT_NE(definition.find("<worksheetSource ref=\"A1:B5\""), std::string::npos);
    // The blank sorts last; a field with the automatic subtotal ends with a "default" item.
    EXPECT_NE(package.Part("xl/pivotTables/pivotTable1.xml").find("<items count=\"4\"><item x=\"0\"/><item x=\"2\"/><item x=\"1\"/><item t=\"default\"/></items>"),
              std::string::npos);
    // Status items in first-seen order are the tab text 0, the blank from A3 1, and B 2, which the
    // table sorts to 0, 2, 1.
    EXPECT_NE(definition.find("<sharedItems containsBlank=\"1\" count=\"3\"><s v=\"A&#9;B&#10;C\"/><m/><s v=\"B\"/></sharedItems>"), std::string::npos) << definition;
    // Value holds 5 and 1.5 with blanks at B2 and B4, so it reports containsBlank along with its
    // numeric range.
    EXPECT_NE(definition.find("containsString=\"0\" containsNumber=\"1\" minValue=\"1.5\" maxValue=\"5\" containsBlank=\"1\"/>"), std::string::npos) << definition;
}

TEST_F(PivotTableTest, RefusesLayoutsTheFileCannotHold) {
    // Each attempt builds a fresh workbook at the same path with one data row, and lets configure
    // shape the table before Save; a throw from either step counts.
    const auto saveWith = [&](const std::function<void(Xlsx::PivotTable&)>& configure) {
        Xlsx::WorkbookWriter book(folder / "out.xlsx");
        Xlsx::PivotCache& cache = WriteSource(book, {{"o1", "A", "Delivered", 1, 10}});
        configure(book.AddWorksheet("Pivot").AddPivotTable("PivotTable1", 3, 1, cache));
        book.Save();
    };
    // Size names no source column.
    EXPECT_THROW(saveWith([](Xlsx::PivotTable& t) { t.AddRowField("Size", {}); }), ArgumentException);
    EXPECT_THROW(saveWith([](Xlsx::PivotTable& t) { t.AddReportFilter("Size"); }), ArgumentException);
    EXPECT_THROW(saveWith([](Xlsx::PivotTable& t) { t.AddDataField("Size", PivotFunction::Sum); }), ArgumentException);
    // Quantity is numeric and is refused as a row field.
    EXPECT_THROW(saveWith([](Xlsx::PivotTable& t) { t.AddRowField("Quantity", {}); }), ArgumentException);
    // A field may not be both a report filter and a row field.
    EXPECT_THROW(saveWith([](Xlsx::PivotTable& t) {
                     t.AddReportFilter("SKU");
                     t.AddRowField("SKU", {});
                 }), ArgumentException);
    // None of the refused attempts left a file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "out.xlsx"));
    // SKU alone is accepted, so the helper itself saves without error.
    EXPECT_NO_THROW(saveWith([](Xlsx::PivotTable& t) { t.AddRowField("SKU", {}); }));

    Xlsx::WorkbookWriter book(folder / "unsaved.xlsx");
    Xlsx::WorksheetWriter& sheet = book.AddWorksheet("Data");
    sheet.SetText(1, 1, "Header");
    sheet.SetText(2, 1, "row");
    // The sheet already holds a header and a data row, and adding a cache at this point is
    // refused.
    EXPECT_THROW(book.AddPivotCache(sheet), InvalidOperationException);
}

}  // namespace
