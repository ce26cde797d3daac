/*
 * Gathers the commented cells of a sheet. Read follows each comments relationship of the sheet
 * part, and CommentsHandler adds the ref of every comment element to one shared list. The list is
 * then sorted and stripped of repeats.
 */
#include "platform/xlsx/read/SheetComments.h"

#include <algorithm>

#include "platform/xlsx/read/XlsxPackage.h"

namespace {

class CommentsHandler : public XmlParser::Handler {
public:
    CommentsHandler(const XlsxPackage& package, const std::string& partName, std::vector<CellReference>& cells)
        : package_(package), partName_(partName), cells_(cells) {}

    void StartElement(const XmlParser::Element& element) override {
        if (element.LocalName != "comment") return;
        const std::string_view text = element.Attribute("ref").value_or("");
        const std::optional<CellReference> cell = CellReference::Parse(text);
        // A bad reference fails the whole read rather than dropping that comment.
        if (!cell) {
            throw package_.Damaged("the comments part " + partName_ + " names the cell \"" + std::string(text) +
                                   "\", which is not a cell reference within XFD1048576");
        }
        cells_.push_back(*cell);
    }
    void EndElement(std::string_view) override {}
    void Characters(std::string_view) override {}

private:
    const XlsxPackage& package_;
    const std::string& partName_;
    std::vector<CellReference>& cells_;
};

}  // namespace

std::vector<CellReference> SheetComments::Read(const XlsxPackage& package, const std::string& sheetPartName) {
    std::vector<CellReference> cells;
    for (const XlsxPackage::Relationship& relationship : package.RelationshipsOf(sheetPartName)) {
        if (relationship.Type != "comments") continue;
        CommentsHandler handler(package, relationship.TargetPart, cells);
        package.ParsePart(relationship.TargetPart, MaxPartBytes, handler);
    }
    // Sorting and removing repeats merges several comments parts and collapses a cell that is
    // commented twice. The worksheet reader walks this list in order and relies on one entry per
    // cell.
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}
