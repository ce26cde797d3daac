/*
 * Opens a workbook in a fixed order. It finds the main part through the package relationships and
 * parses that part for the date system and the sheet list. It then reads the main part's
 * relationships, loading the shared strings and the styles and resolving each sheet's relationship
 * id to its part. Each ReadUsedRows call hands the package, the strings and the styles to
 * WorksheetReader for one sheet.
 */
#include "platform/xlsx/read/WorkbookReader.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/Text.h"
#include "platform/xlsx/OoxmlNames.h"

namespace {

// The second entry of each array is the Strict namespace, so both flavors of Open XML are
// accepted.
constexpr std::array<std::string_view, 2> SpreadsheetNamespaces = {
    Xlsx::Ooxml::SpreadsheetNamespace,
    "http://purl.oclc.org/ooxml/spreadsheetml/main",
};
constexpr std::array<std::string_view, 2> RelationshipNamespaces = {
    Xlsx::Ooxml::RelationshipsNamespace,
    "http://purl.oclc.org/ooxml/officeDocument/relationships",
};

struct SheetEntry {
    std::string Name;
    std::string State;
    std::string RelationshipId;
};

class WorkbookPartHandler : public XmlParser::Handler {
public:
    explicit WorkbookPartHandler(const XlsxPackage& package) : package_(package) {}

    void StartElement(const XmlParser::Element& element) override {
        // Extensions repeat some names in other namespaces (x14:workbookPr); only ours count.
        const bool spreadsheet = std::find(SpreadsheetNamespaces.begin(), SpreadsheetNamespaces.end(),
                                           element.Namespace) != SpreadsheetNamespaces.end();
        // Only the root element is checked for being a workbook.
        if (!sawRoot_) {
            sawRoot_ = true;
            if (!spreadsheet || element.LocalName != "workbook") throw package_.Damaged("it is not an Excel workbook");
        }
        if (!spreadsheet) return;
        if (element.LocalName == "workbookPr") {
            const std::string_view flag = element.Attribute("date1904").value_or("");
            // Only 1 or true, in any case, turns the 1904 system on; any other value, or no value,
            // leaves it off.
            Date1904 = flag == "1" || Text::EqualsAsciiCaseBlind(flag, "true");
        } else if (element.LocalName == "sheet") {
            SheetEntry entry{std::string(element.Attribute("name").value_or("")),
                             std::string(element.Attribute("state").value_or("visible")), {}};
            // The id is looked for in both relationship namespaces; when both are present, the
            // later one in the array wins. A missing id stays empty.
            for (const std::string_view ns : RelationshipNamespaces) {
                if (const auto id = element.Attribute(ns, "id")) entry.RelationshipId = *id;
            }
            Sheets.push_back(std::move(entry));
        }
    }
    void EndElement(std::string_view) override {}
    void Characters(std::string_view) override {}

    bool Date1904 = false;
    std::vector<SheetEntry> Sheets;

private:
    const XlsxPackage& package_;
    bool sawRoot_ = false;
};

// The main part named by the package relationships; "xl/workbook.xml" when the package has none.
std::string WorkbookPartOf(const XlsxPackage& package) {
    // The first officeDocument relationship wins; the fallback name is used only when that part
    // exists.
    for (const XlsxPackage::Relationship& relationship : package.RelationshipsOf("")) {
        if (relationship.Type == "officeDocument") return relationship.TargetPart;
    }
    if (package.HasPart("xl/workbook.xml")) return "xl/workbook.xml";
    throw package.Damaged("it is not an Excel workbook (it has no workbook part)");
}

}  // namespace

WorkbookReader::WorkbookReader(const std::filesystem::path& path) : package_(path) {
    const std::string workbookPart = WorkbookPartOf(package_);
    WorkbookPartHandler handler(package_);
    package_.ParsePart(workbookPart, MaxWorkbookPartBytes, handler);
    date1904_ = handler.Date1904;

    const std::string relationshipsPart = XlsxPackage::RelationshipsPartOf(workbookPart);
    // A workbook without sheets may lack the relationships part; a workbook with sheets cannot be
    // resolved without it.
    if (!handler.Sheets.empty() && !package_.HasPart(relationshipsPart)) {
        throw package_.Damaged("the part " + relationshipsPart + ", which tells where its sheets are, is missing");
    }
    std::unordered_map<std::string, XlsxPackage::Relationship> relationshipById;
    for (XlsxPackage::Relationship& relationship : package_.RelationshipsOf(workbookPart)) {
        // Strings and styles are read from the relationship's target before the relationship is
        // moved into the map below. When a type appears more than once, the one read last is kept.
        if (relationship.Type == "sharedStrings") {
            strings_ = SharedStrings::Read(package_, relationship.TargetPart);
        } else if (relationship.Type == "styles") {
            styles_ = CellStyleFormats::Read(package_, relationship.TargetPart);
        }
        // emplace keeps the first relationship of a repeated id.
        relationshipById.emplace(relationship.Id, std::move(relationship));
    }
    for (SheetEntry& entry : handler.Sheets) {
        const auto relationship = relationshipById.find(entry.RelationshipId);
        if (relationship == relationshipById.end()) {
            throw package_.Damaged("the sheet \"" + entry.Name + "\" refers to the relationship \"" +
                                   entry.RelationshipId + "\", which " + relationshipsPart + " does not have");
        }
        // Only worksheets are ever read; a chart sheet without its part costs nothing.
        const XlsxPackage::Relationship& target = relationship->second;
        const bool worksheet = target.Type == "worksheet";
        if (worksheet && !package_.HasPart(target.TargetPart)) {
            throw package_.Damaged("the part " + target.TargetPart + " of the sheet \"" + entry.Name + "\" is missing");
        }
        // Every sheet entry is kept, worksheet or not, so an index into Sheets() follows the
        // workbook's sheet order.
        sheets_.push_back(Sheet{std::move(entry.Name), std::move(entry.State), worksheet, target.TargetPart});
    }
}

std::optional<size_t> WorkbookReader::FirstWorksheet() const {
    for (size_t i = 0; i < sheets_.size(); ++i) {
        if (sheets_[i].IsWorksheet) return i;
    }
    return std::nullopt;
}

std::optional<size_t> WorkbookReader::FindWorksheet(std::string_view name) const {
    for (size_t i = 0; i < sheets_.size(); ++i) {
        // The first match wins when two names compare equal.
        if (sheets_[i].IsWorksheet && Text::EqualsAsciiCaseBlind(sheets_[i].Name, name)) return i;
    }
    return std::nullopt;
}

SheetSummary WorkbookReader::ReadUsedRows(size_t sheet, const WorksheetReader::RowHandler& onRow) const {
    return ReadUsedRows(sheet, ColumnSelection(), onRow);
}

SheetSummary WorkbookReader::ReadUsedRows(size_t sheet, const ColumnSelection& columns,
                                          const WorksheetReader::RowHandler& onRow) const {
    // at throws std::out_of_range for an index past the end of Sheets().
    const Sheet& chosen = sheets_.at(sheet);
    // An empty summary: no used range, zero rows, and onRow is never called.
    if (!chosen.IsWorksheet) return {};
    // The rows' shared text points into strings_, so it stays valid as long as this reader does.
    return WorksheetReader::Read(WorksheetReader::WorkbookWriter{package_, strings_, styles_, date1904_}, chosen.Name,
                             chosen.PartName, columns, onRow);
}
