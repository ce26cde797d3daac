/*
 * Saves a workbook with a data sheet, a pivot cache, a pivot table and a bar chart. It then checks
 * the order of the archive's entries and the relationship ids that link the parts. It also checks
 * that the document properties carry the creation time.
 */
#include "platform/xlsx/write/Packager.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/xlsx/TemporaryFolder.h"
#include "platform/xlsx/write/WorkbookWriter.h"
#include "platform/xlsx/write/WrittenPackage.h"

namespace {

// The entries' names in the order the archive holds them.
std::vector<std::string> EntryOrder(const std::filesystem::path& file) {
    // libzip is used to list the raw entry order, which WrittenPackage does not show.
    int error = 0;
    zip_t* archive = zip_open(file.string().c_str(), ZIP_RDONLY, &error);  // UTF-8 on every system
    if (!archive) throw std::runtime_error("not a valid zip: " + file.string());
    std::vector<std::string> names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        names.emplace_back(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0));
    }
    zip_close(archive);
    return names;
}

// One category and one value on the Data sheet: the smallest data BarChart accepts.
Xlsx::ChartData OneBar() {
    return {.Sheet = "Data", .NameRow = 1, .FirstRow = 2, .Rows = 1, .FirstCategoryColumn = 1, .Categories = {{"A"}},
            .Series = {{.NameColumn = 2, .Name = "Price", .ValueColumn = 2, .Values = {1.5}, .Colors = {}}}};
}

// The parts come in the order spreadsheet applications write them, and the workbook's relationships
// number the sheets first, then the styles, then the pivot caches in order of first use, then the
// theme. The package refers to the workbook and its document properties, dated when it was created.
TEST(Packager, WritesThePartsInOrderAndLinksThemUp) {
    TemporaryFolder folder;
    Xlsx::WorkbookWriter book(folder / "out.xlsx");
    // The written times keep whole seconds and end in Z, so the 750 milliseconds do not appear in
    // core.xml.
    book.SetCreated(*DateTime::FromParts(2026, 5, 2, 14, 3, 9, 750));
    Xlsx::WorksheetWriter& data = book.AddWorksheet("Data");
    // The cache is made from Data before its cells are set, so it observes them as they are
    // written.
    Xlsx::PivotCache& cache = book.AddPivotCache(data);
    data.SetText(1, 1, "SKU");
    data.SetText(1, 2, "Price");
    data.SetText(2, 1, "A");
    data.SetNumber(2, 2, 1.5);
    Xlsx::WorksheetWriter& pivot = book.AddWorksheet("Pivot");
    pivot.AddPivotTable("PivotTable1", 3, 1, cache).AddRowField("SKU", {});
    // Empty colours are enough here, since this test checks only the parts and their links.
    pivot.AddBarChart(Xlsx::BarChart("Prices", Xlsx::BarDirection::Horizontal, OneBar(), {}), {.FromRow = 1, .FromColumn = 5, .ToRow = 10, .ToColumn = 9});
    book.Save();

    // Sheet1 has no relationships entry, as it has no pivot table or drawing. Sheet2's chart,
    // drawing and pivot table parts follow sheet2, and its relationships come after them. The
    // cache definition comes next, and the document properties come last.
    EXPECT_EQ(EntryOrder(folder / "out.xlsx"),
              (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                        "xl/_rels/workbook.xml.rels", "xl/theme/theme1.xml", "xl/styles.xml",
                                        "xl/worksheets/sheet1.xml",
                                        "xl/worksheets/sheet2.xml", "xl/charts/chart1.xml", "xl/drawings/drawing1.xml",
                                        "xl/drawings/_rels/drawing1.xml.rels", "xl/pivotTables/pivotTable1.xml",
                                        "xl/pivotTables/_rels/pivotTable1.xml.rels",
                                        "xl/worksheets/_rels/sheet2.xml.rels",
                                        "xl/pivotCache/pivotCacheDefinition1.xml", "docProps/core.xml",
                                        "docProps/app.xml"}));
    const WrittenPackage package(folder / "out.xlsx");
    const std::string relationshipType = "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // With two sheets as rId1 and rId2, the styles get rId3, the one pivot cache rId4 and the
    // theme rId5. The workbook's cacheId 1 points to that rId4.
    const std::vector<std::pair<std::string, std::string>> links = {
        {"xl/_rels/workbook.xml.rels", "Id=\"rId3\" " + relationshipType + "styles\" Target=\"styles.xml\""},
        {"xl/_rels/workbook.xml.rels",
         "Id=\"rId4\" " + relationshipType + "pivotCacheDefinition\" Target=\"pivotCache/pivotCacheDefinition1.xml\""},
        {"xl/workbook.xml", "<pivotCaches><pivotCache cacheId=\"1\" r:id=\"rId4\"/></pivotCaches>"},
        {"xl/pivotTables/_rels/pivotTable1.xml.rels", "Target=\"../pivotCache/pivotCacheDefinition1.xml\""},
        {"xl/_rels/workbook.xml.rels", "Id=\"rId5\" " + relationshipType + "theme\" Target=\"theme/theme1.xml\""},
        {"_rels/.rels",
         "Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
         "Target=\"docProps/core.xml\""},
        {"_rels/.rels", "Id=\"rId3\" " + relationshipType + "extended-properties\" Target=\"docProps/app.xml\""},
        {"[Content_Types].xml", "<Override PartName=\"/docProps/core.xml\" "
                                "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"},
        {"docProps/core.xml", "<dc:creator>VendaroCalculator</dc:creator>"
                              "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2026-05-02T14:03:09Z</dcterms:created>"
                              "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">2026-05-02T14:03:09Z</dcterms:modified>"},
        {"docProps/app.xml", "<Application>VendaroCalculator</Application>"},
    };
    // Each link is searched for inside its own part, and a failure names both the part and the
    // link.
    for (const auto& [part, link] : links) EXPECT_NE(package.Part(part).find(link), std::string::npos) << part << ": " << link;
}

}  // namespace
