/*
 * Writes a whole workbook package in one call. A first pass over the sheets lists the pivot caches
 * in order of first use and registers their data fields' number formats in the styles, before the
 * styles part is written. Next it fills the content types, the workbook relationships and the
 * workbook part, numbering drawings, charts, pivot tables and caches with counters. Then it writes
 * these parts, the theme, the styles, each sheet with its drawing, charts, pivot tables and
 * relationships, the cache definitions and the document properties, and finishes the zip. The
 * write loop must count in the same order as the listing loops, or part names would not match
 * their content types.
 */
#include "platform/xlsx/write/Packager.h"

#include <algorithm>
#include <string>

#include "platform/xlsx/write/ContentTypes.h"
#include "platform/xlsx/write/DocumentProperties.h"
#include "platform/xlsx/write/PivotCache.h"
#include "platform/xlsx/write/RangeReference.h"
#include "platform/xlsx/write/Relationships.h"
#include "platform/xlsx/write/SheetDrawing.h"
#include "platform/xlsx/write/Styles.h"
#include "platform/xlsx/write/Theme.h"
#include "platform/xlsx/write/WorkbookPart.h"
#include "platform/xlsx/write/WorksheetWriter.h"
#include "platform/xlsx/write/ZipWriter.h"

namespace Xlsx {
namespace {

// Relationship ids are "rId" plus a 1-based number: Id(3) is "rId3".
std::string Id(size_t number) { return "rId" + std::to_string(number); }

// Writes the sheet's charts, numbered on from `chartNumber`, and the drawing part `drawingName`
// that places them.
void WriteCharts(ZipWriter& zip, const WorksheetWriter& sheet, const std::string& drawingName, size_t& chartNumber) {
    // Placements and drawing relationships grow together, so the chart added k-th (from 1) gets
    // rIdk in the drawing's relationships.
    std::vector<ChartPlacement> placements;
    Relationships drawingRels;
    for (const WorksheetWriter::PlacedChart& placed : sheet.Charts()) {
        // chartNumber is shared across sheets through the reference, so names keep counting. After
        // a sheet with three charts, a sheet with two writes chart4.xml and chart5.xml, matching
        // the content types listed in WritePackage.
        const std::string chartName = "chart" + std::to_string(++chartNumber) + ".xml";
        placed.Chart.WritePart(zip, "xl/charts/" + chartName);
        placements.push_back(placed.Placement);
        drawingRels.Add(Id(placements.size()), "chart", "../charts/" + chartName);
    }
    WriteSheetDrawing(zip, "xl/drawings/" + drawingName, placements);
    zip.WriteEntry("xl/drawings/_rels/" + drawingName + ".rels", drawingRels.Xml());
}

}  // namespace

void WritePackage(ZipWriter& zip, const std::vector<std::unique_ptr<WorksheetWriter>>& sheets, Styles& styles,
                  const std::optional<DateTime>& createdUtc) {
    // The caches that pivot tables use, numbered in order of first use; the number formats of
    // their data fields, which the styles part lists.
    std::vector<const PivotCache*> usedCaches;
    // Gives the 1-based position of the cache in usedCaches, or size()+1 when it is not listed
    // yet. With two caches listed, an unlisted one gives 3, which is what the test below checks
    // for.
    const auto cacheNumber = [&](const PivotCache& cache) {
        const auto found = std::find(usedCaches.begin(), usedCaches.end(), &cache);
        return static_cast<size_t>(found - usedCaches.begin()) + 1;
    };
    for (const auto& sheet : sheets) {
        for (const auto& table : sheet->PivotTables()) {
            if (cacheNumber(table->Cache()) > usedCaches.size()) usedCaches.push_back(&table->Cache());
            // Registering the formats here, before styles.xml is written, puts them into the
            // styles part; the returned id is not needed yet.
            for (const PivotTable::DataField& field : table->DataFields()) styles.NumberFormatId(field.NumberFormat);
        }
    }

    // Content types, package relationships and the workbook first, as spreadsheet applications write them.
    ContentTypes contentTypes;
    contentTypes.AddSpreadsheetPart("xl/workbook.xml", "sheet.main+xml");
    contentTypes.AddOfficeDocumentPart("xl/theme/theme1.xml", "theme+xml");
    contentTypes.AddSpreadsheetPart("xl/styles.xml", "styles+xml");
    contentTypes.AddPackagePart("docProps/core.xml", "core-properties+xml");
    contentTypes.AddOfficeDocumentPart("docProps/app.xml", "extended-properties+xml");
    Relationships workbookRels;
    WorkbookPart workbook;
    size_t tableCount = 0;
    size_t drawingCount = 0;
    size_t chartCount = 0;
    // This loop only numbers drawings and charts for the content types: one drawing per sheet with
    // charts, its charts in order. The write loop below advances its counters the same way.
    for (size_t i = 0; i < sheets.size(); ++i) {
        const WorksheetWriter& sheet = *sheets[i];
        if (sheet.HasAutoFilter()) {
            // The filter spans A1 to the sheet's last cell, and at least A1 for an empty sheet.
            // For example, LastRow 10 and LastColumn 3 give rows 1 to 10 and columns 1 to 3; i is
            // the sheet's 0-based tab position.
            workbook.AddFilterRange(i, RangeReference(sheet.Name(), 1, 1, std::max<uint32_t>(sheet.LastRow(), 1),
                                                      std::max<uint32_t>(sheet.LastColumn(), 1)));
        }
        if (!sheet.Charts().empty()) {
            contentTypes.AddOfficeDocumentPart("xl/drawings/drawing" + std::to_string(++drawingCount) + ".xml",
                                               "drawing+xml");
            for (size_t k = 0; k < sheet.Charts().size(); ++k) {
                contentTypes.AddOfficeDocumentPart("xl/charts/chart" + std::to_string(++chartCount) + ".xml",
                                                   "drawingml.chart+xml");
            }
        }
    }
    // Sheets take workbook relationships rId1 to rIdN in tab order, so a sheet's relationship id
    // and its part number agree.
    for (size_t i = 0; i < sheets.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        contentTypes.AddSpreadsheetPart("xl/worksheets/sheet" + number + ".xml", "worksheet+xml");
        workbookRels.Add(Id(i + 1), "worksheet", "worksheets/sheet" + number + ".xml");
        workbook.AddSheet(sheets[i]->Name(), i + 1, Id(i + 1));
        for (size_t k = 0; k < sheets[i]->PivotTables().size(); ++k) {
            contentTypes.AddSpreadsheetPart("xl/pivotTables/pivotTable" + std::to_string(++tableCount) + ".xml",
                                            "pivotTable+xml");
        }
    }
    // Styles follow the sheets, then come one id per cache, then the theme. Three sheets and two
    // caches give styles rId4, caches rId5 and rId6, and theme rId7.
    const size_t stylesId = sheets.size() + 1;
    workbookRels.Add(Id(stylesId), "styles", "styles.xml");
    for (size_t j = 0; j < usedCaches.size(); ++j) {
        const std::string part = "pivotCache/pivotCacheDefinition" + std::to_string(j + 1) + ".xml";
        const std::string id = Id(stylesId + 1 + j);
        contentTypes.AddSpreadsheetPart("xl/" + part, "pivotCacheDefinition+xml");
        workbookRels.Add(id, "pivotCacheDefinition", part);
        // The workbook pairs the cache's own CacheId with the relationship id, so the part's
        // number, which comes from first use, may differ from the cache id.
        workbook.AddPivotCache(usedCaches[j]->CacheId(), id);
    }
    workbookRels.Add(Id(stylesId + 1 + usedCaches.size()), "theme", "theme/theme1.xml");

    Relationships packageRels;
    packageRels.Add("rId1", "officeDocument", "xl/workbook.xml");
    packageRels.AddPackage("rId2", "metadata/core-properties", "docProps/core.xml");
    packageRels.Add("rId3", "extended-properties", "docProps/app.xml");
    zip.WriteEntry("[Content_Types].xml", contentTypes.Xml());
    zip.WriteEntry("_rels/.rels", packageRels.Xml());
    zip.WriteEntry("xl/workbook.xml", workbook.Xml());
    zip.WriteEntry("xl/_rels/workbook.xml.rels", workbookRels.Xml());
    WriteTheme(zip, "xl/theme/theme1.xml");
    styles.WritePart(zip, "xl/styles.xml");

    size_t tableNumber = 0;
    size_t drawingNumber = 0;
    size_t chartNumber = 0;
    for (size_t i = 0; i < sheets.size(); ++i) {
        const WorksheetWriter& sheet = *sheets[i];
        const std::string number = std::to_string(i + 1);
        // The sheet's relationships: its pivot tables first, then its drawing.
        const std::string drawingId = sheet.Charts().empty() ? std::string() : Id(sheet.PivotTables().size() + 1);
        sheet.WritePart(zip, "xl/worksheets/sheet" + number + ".xml", drawingId);
        // A sheet with neither pivot tables nor charts gets no relationships part.
        if (sheet.PivotTables().empty() && sheet.Charts().empty()) continue;
        Relationships sheetRels;
        if (!drawingId.empty()) {
            const std::string drawingName = "drawing" + std::to_string(++drawingNumber) + ".xml";
            sheetRels.Add(drawingId, "drawing", "../drawings/" + drawingName);
            // drawingNumber and chartNumber advance in the same order as drawingCount and
            // chartCount above, so the written names match the listed content types.
            WriteCharts(zip, sheet, drawingName, chartNumber);
        }
        for (size_t k = 0; k < sheet.PivotTables().size(); ++k) {
            const PivotTable& table = *sheet.PivotTables()[k];
            // tableNumber follows the same order as tableCount in the listing loop.
            const std::string tableName = "pivotTable" + std::to_string(++tableNumber) + ".xml";
            table.WritePart(zip, "xl/pivotTables/" + tableName, styles);
            sheetRels.Add(Id(k + 1), "pivotTable", "../pivotTables/" + tableName);
            Relationships tableRels;
            // Each pivot table's relationships hold only its cache, named by the cache's first-use
            // number, which is also the number of the definition part written below.
            tableRels.Add("rId1", "pivotCacheDefinition",
                          "../pivotCache/pivotCacheDefinition" + std::to_string(cacheNumber(table.Cache())) + ".xml");
            zip.WriteEntry("xl/pivotTables/_rels/" + tableName + ".rels", tableRels.Xml());
        }
        zip.WriteEntry("xl/worksheets/_rels/sheet" + number + ".xml.rels", sheetRels.Xml());
    }
    for (size_t j = 0; j < usedCaches.size(); ++j) {
        const PivotCache& cache = *usedCaches[j];
        // One flag per cache field, set by every table built on this cache; only flagged fields
        // get their items listed in the definition.
        std::vector<bool> axisFields(cache.Fields().size(), false);
        for (const auto& sheet : sheets) {
            for (const auto& table : sheet->PivotTables()) {
                if (&table->Cache() == &cache) table->MarkAxisFields(axisFields);
            }
        }
        cache.WritePart(zip, "xl/pivotCache/pivotCacheDefinition" + std::to_string(j + 1) + ".xml", axisFields);
    }
    zip.WriteEntry("docProps/core.xml", CorePropertiesXml(createdUtc));
    zip.WriteEntry("docProps/app.xml", ExtendedPropertiesXml());
    zip.Finish();
}

}  // namespace Xlsx
