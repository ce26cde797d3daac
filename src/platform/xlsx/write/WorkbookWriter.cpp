#include "platform/xlsx/write/WorkbookWriter.h"

#include <algorithm>

#include "platform/Error.h"
#include "platform/xlsx/write/CaseBlindText.h"
#include "platform/xlsx/write/RangeReference.h"
#include "platform/xlsx/write/SheetDrawing.h"
#include "platform/xlsx/write/Styles.h"
#include "platform/xlsx/write/XmlEscape.h"
#include "platform/xlsx/write/ZipWriter.h"

namespace Xlsx {
namespace {

constexpr size_t MaxSheetNameLength = 31;
const std::string XmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const std::string RelationshipsOpen =
    XmlDeclaration + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
const std::string RelationshipTypePrefix = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
const std::string ContentTypePrefix = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

std::string Relationship(const std::string& id, const std::string& type, const std::string& target) {
    return "<Relationship Id=\"" + id + "\" Type=\"" + RelationshipTypePrefix + type + "\" Target=\"" + target + "\"/>";
}

std::string Override(const std::string& part, const std::string& type, const std::string& prefix = ContentTypePrefix) {
    return "<Override PartName=\"/" + part + "\" ContentType=\"" + prefix + type + "\"/>";
}

void RequireValidSheetName(const std::string& name) {
    size_t length = 0;
    for (unsigned char c : name) length += (c & 0xC0) != 0x80 ? (c >= 0xF0 ? 2 : 1) : 0;
    std::string problem;
    if (name.empty()) problem = "it is empty";
    else if (length > MaxSheetNameLength) problem = "it is longer than 31 characters";
    else if (name.find_first_of(":\\/?*[]") != std::string::npos) problem = "it holds one of : \\ / ? * [ ]";
    else if (name.front() == '\'' || name.back() == '\'') problem = "it begins or ends with an apostrophe";
    if (!problem.empty()) throw ArgumentException("'" + name + "' cannot name a worksheet: " + problem + ".");
}

// Writes the sheet's charts, numbered on from `chartNumber`, and the drawing part `drawingName`
// that places them.
void WriteCharts(ZipWriter& zip, const WorksheetWriter& sheet, const std::string& drawingName, size_t& chartNumber) {
    std::vector<ChartPlacement> placements;
    std::string drawingRels = RelationshipsOpen;
    for (const WorksheetWriter::PlacedChart& placed : sheet.Charts()) {
        const std::string chartName = "chart" + std::to_string(++chartNumber) + ".xml";
        placed.Chart.WritePart(zip, "xl/charts/" + chartName);
        placements.push_back(placed.Placement);
        drawingRels += Relationship("rId" + std::to_string(placements.size()), "chart", "../charts/" + chartName);
    }
    WriteSheetDrawing(zip, "xl/drawings/" + drawingName, placements);
    zip.WriteEntry("xl/drawings/_rels/" + drawingName + ".rels", drawingRels + "</Relationships>");
}

}  // namespace

WorkbookWriter::WorkbookWriter() : styles_(std::make_unique<Styles>()) {}

// The sheets go first: a sheet may still be passing cells to a cache.
WorkbookWriter::~WorkbookWriter() { sheets_.clear(); }

WorksheetWriter& WorkbookWriter::AddWorksheet(const std::string& name) {
    RequireValidSheetName(name);
    for (const auto& sheet : sheets_) {
        if (CaseBlindText::Equal(sheet->Name(), name)) {
            throw ArgumentException("The workbook already has a worksheet named '" + sheet->Name() + "'.");
        }
    }
    sheets_.push_back(std::make_unique<WorksheetWriter>(name, *styles_));
    return *sheets_.back();
}

PivotCache& WorkbookWriter::AddPivotCache(WorksheetWriter& source) {
    for (const auto& cache : caches_) {
        if (cache->SourceSheet() == source.Name()) return *cache;
    }
    auto cache = std::make_unique<PivotCache>(static_cast<uint32_t>(caches_.size() + 1), source.Name());
    source.AttachPivotCache(*cache);
    caches_.push_back(std::move(cache));
    return *caches_.back();
}

void WorkbookWriter::Save(const std::filesystem::path& path) {
    RealDisk disk;
    Save(path, disk);
}

void WorkbookWriter::Save(const std::filesystem::path& path, Disk& disk, const std::function<void()>& beforeReplace) {
    if (sheets_.empty()) throw InvalidOperationException("A workbook needs at least one worksheet to be saved.");
    for (const auto& sheet : sheets_) sheet->Finish();
    for (const auto& sheet : sheets_) {
        for (const auto& table : sheet->PivotTables()) table->Validate();
    }
    if (!path.parent_path().empty()) disk.CreateDirectories(path.parent_path());
    WriteAtomically(disk, path, [&](Disk::File& file) { WritePackage(disk, file); }, beforeReplace);
}

void WorkbookWriter::WritePackage(Disk& disk, Disk::File& file) const {
    // The caches that pivot tables use, numbered in order of first use; the number formats of
    // their data fields, which the styles part lists.
    std::vector<const PivotCache*> usedCaches;
    const auto cacheNumber = [&](const PivotCache& cache) {
        const auto found = std::find(usedCaches.begin(), usedCaches.end(), &cache);
        return static_cast<size_t>(found - usedCaches.begin()) + 1;
    };
    for (const auto& sheet : sheets_) {
        for (const auto& table : sheet->PivotTables()) {
            if (cacheNumber(table->Cache()) > usedCaches.size()) usedCaches.push_back(&table->Cache());
            for (const PivotTable::DataField& field : table->DataFields()) styles_->NumberFormatId(field.NumberFormat);
        }
    }

    // Content types, package relationships and the workbook first, as spreadsheet applications write them.
    std::string contentTypes =
        XmlDeclaration +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>" +
        Override("xl/workbook.xml", "sheet.main+xml") + Override("xl/styles.xml", "styles+xml");
    std::string workbookRels = RelationshipsOpen;
    std::string sheetList;
    // Applications name the range of a sheet's AutoFilter with this hidden, sheet-local name.
    std::string filterNames;
    size_t tableCount = 0;
    size_t drawingCount = 0;
    size_t chartCount = 0;
    for (size_t i = 0; i < sheets_.size(); ++i) {
        const WorksheetWriter& sheet = *sheets_[i];
        if (sheet.HasAutoFilter()) {
            filterNames += "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + std::to_string(i) +
                           "\" hidden=\"1\">";
            XmlEscape::AppendText(filterNames, RangeReference(sheet.Name(), 1, 1, std::max<uint32_t>(sheet.LastRow(), 1),
                                                              std::max<uint32_t>(sheet.LastColumn(), 1)));
            filterNames += "</definedName>";
        }
        if (!sheet.Charts().empty()) {
            contentTypes += Override("xl/drawings/drawing" + std::to_string(++drawingCount) + ".xml", "drawing+xml",
                                     "application/vnd.openxmlformats-officedocument.");
            for (size_t k = 0; k < sheet.Charts().size(); ++k) {
                contentTypes += Override("xl/charts/chart" + std::to_string(++chartCount) + ".xml",
                                         "drawingml.chart+xml", "application/vnd.openxmlformats-officedocument.");
            }
        }
    }
    for (size_t i = 0; i < sheets_.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        contentTypes += Override("xl/worksheets/sheet" + number + ".xml", "worksheet+xml");
        workbookRels += Relationship("rId" + number, "worksheet", "worksheets/sheet" + number + ".xml");
        sheetList += "<sheet name=\"";
        XmlEscape::AppendAttribute(sheetList, sheets_[i]->Name());
        sheetList += "\" sheetId=\"" + number + "\" r:id=\"rId" + number + "\"/>";
        for (size_t k = 0; k < sheets_[i]->PivotTables().size(); ++k) {
            contentTypes += Override("xl/pivotTables/pivotTable" + std::to_string(++tableCount) + ".xml", "pivotTable+xml");
        }
    }
    const size_t stylesId = sheets_.size() + 1;
    workbookRels += Relationship("rId" + std::to_string(stylesId), "styles", "styles.xml");
    std::string cacheList;
    for (size_t j = 0; j < usedCaches.size(); ++j) {
        const std::string part = "pivotCache/pivotCacheDefinition" + std::to_string(j + 1) + ".xml";
        const std::string id = "rId" + std::to_string(stylesId + 1 + j);
        contentTypes += Override("xl/" + part, "pivotCacheDefinition+xml");
        workbookRels += Relationship(id, "pivotCacheDefinition", part);
        cacheList += "<pivotCache cacheId=\"" + std::to_string(usedCaches[j]->CacheId()) + "\" r:id=\"" + id + "\"/>";
    }
    std::string workbook =
        XmlDeclaration +
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>" +
        sheetList + "</sheets>";
    if (!filterNames.empty()) workbook += "<definedNames>" + filterNames + "</definedNames>";
    if (!cacheList.empty()) workbook += "<pivotCaches>" + cacheList + "</pivotCaches>";
    workbook += "</workbook>";

    ZipWriter zip(disk, file);
    zip.WriteEntry("[Content_Types].xml", contentTypes + "</Types>");
    zip.WriteEntry("_rels/.rels", RelationshipsOpen +
                                      Relationship("rId1", "officeDocument", "xl/workbook.xml") + "</Relationships>");
    zip.WriteEntry("xl/workbook.xml", workbook);
    zip.WriteEntry("xl/_rels/workbook.xml.rels", workbookRels + "</Relationships>");
    styles_->WritePart(zip, "xl/styles.xml");

    size_t tableNumber = 0;
    size_t drawingNumber = 0;
    size_t chartNumber = 0;
    for (size_t i = 0; i < sheets_.size(); ++i) {
        const WorksheetWriter& sheet = *sheets_[i];
        const std::string number = std::to_string(i + 1);
        // The sheet's relationships: its pivot tables first, then its drawing.
        const std::string drawingId =
            sheet.Charts().empty() ? std::string() : "rId" + std::to_string(sheet.PivotTables().size() + 1);
        sheet.WritePart(zip, "xl/worksheets/sheet" + number + ".xml", drawingId);
        if (sheet.PivotTables().empty() && sheet.Charts().empty()) continue;
        std::string sheetRels = RelationshipsOpen;
        if (!drawingId.empty()) {
            const std::string drawingName = "drawing" + std::to_string(++drawingNumber) + ".xml";
            sheetRels += Relationship(drawingId, "drawing", "../drawings/" + drawingName);
            WriteCharts(zip, sheet, drawingName, chartNumber);
        }
        for (size_t k = 0; k < sheet.PivotTables().size(); ++k) {
            const PivotTable& table = *sheet.PivotTables()[k];
            const std::string tableName = "pivotTable" + std::to_string(++tableNumber) + ".xml";
            table.WritePart(zip, "xl/pivotTables/" + tableName, *styles_);
            sheetRels += Relationship("rId" + std::to_string(k + 1), "pivotTable", "../pivotTables/" + tableName);
            zip.WriteEntry("xl/pivotTables/_rels/" + tableName + ".rels",
                           RelationshipsOpen +
                               Relationship("rId1", "pivotCacheDefinition",
                                            "../pivotCache/pivotCacheDefinition" +
                                                std::to_string(cacheNumber(table.Cache())) + ".xml") +
                               "</Relationships>");
        }
        zip.WriteEntry("xl/worksheets/_rels/sheet" + number + ".xml.rels", sheetRels + "</Relationships>");
    }
    for (size_t j = 0; j < usedCaches.size(); ++j) {
        const PivotCache& cache = *usedCaches[j];
        std::vector<bool> axisFields(cache.Fields().size(), false);
        for (const auto& sheet : sheets_) {
            for (const auto& table : sheet->PivotTables()) {
                if (&table->Cache() == &cache) table->MarkAxisFields(axisFields);
            }
        }
        cache.WritePart(zip, "xl/pivotCache/pivotCacheDefinition" + std::to_string(j + 1) + ".xml", axisFields);
    }
    zip.Finish();
}

}  // namespace Xlsx
