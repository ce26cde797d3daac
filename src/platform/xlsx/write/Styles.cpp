/*
 * Collects the distinct cell formats that cells use and writes them as the styles part.
 * CellStyleIndex deduplicates formats by value and registers each new format's fill colour and
 * number format id as it goes. WritePart then writes fonts, fills, borders and cellXfs in that
 * same order, so an index returned earlier is the position of its <xf>. Fonts and borders are
 * fixed pairs, chosen by the Bold and ThinBorder flags.
 */
#include "platform/xlsx/write/Styles.h"

#include <algorithm>

#include "platform/xlsx/write/RgbText.h"
#include "platform/xlsx/write/XmlEscape.h"
#include "platform/xlsx/write/XmlWriter.h"
#include "platform/xlsx/write/ZipWriter.h"

namespace Xlsx {
namespace {
// Custom number format ids follow the built-in range: the first custom code gets 164 and the next
// gets 165.
constexpr uint32_t FirstCustomNumberFormatId = 164;
// Fills 0 and 1 are read as "none" and "gray125" whatever a file says; colours start at 2.
constexpr uint32_t FirstColorFillId = 2;

struct BuiltInNumberFormat {
    const char* Code;
    uint32_t Id;
};
constexpr BuiltInNumberFormat BuiltInNumberFormats[] = {
    {"General", 0}, {"0", 1}, {"0.00", 2}, {"#,##0", 3}, {"#,##0.00", 4}, {"0%", 9}, {"0.00%", 10},
};

}  // namespace

// Index 0 is the default format with number format 0, so unstyled cells can leave out the s
// attribute.
Styles::Styles() : cellFormats_{CellFormat{}}, numberFormatIds_{0} {}

uint32_t Styles::CellStyleIndex(const CellFormat& format) {
    // A linear search by value, so asking twice for an equal format returns the same index.
    const auto found = std::find(cellFormats_.begin(), cellFormats_.end(), format);
    if (found != cellFormats_.end()) return static_cast<uint32_t>(found - cellFormats_.begin());
    // Each distinct fill colour is kept once. Its fill id is 2 plus its position, so the first
    // colour is fill 2.
    if (format.FillRgb && std::find(fillColors_.begin(), fillColors_.end(), *format.FillRgb) == fillColors_.end()) {
        fillColors_.push_back(*format.FillRgb);
    }
    cellFormats_.push_back(format);
    numberFormatIds_.push_back(NumberFormatId(format.NumberFormat));
    return static_cast<uint32_t>(cellFormats_.size() - 1);
}

uint32_t Styles::NumberFormatId(const std::string& code) {
    if (code.empty()) return 0;
    // Built-in codes map to their fixed ids, so "0.00%" gives 10. Any other code is numbered by
    // its first appearance, and a repeated code gets its earlier id.
    for (const BuiltInNumberFormat& builtIn : BuiltInNumberFormats) {
        if (code == builtIn.Code) return builtIn.Id;
    }
    auto found = std::find(customNumberFormats_.begin(), customNumberFormats_.end(), code);
    if (found == customNumberFormats_.end()) {
        customNumberFormats_.push_back(code);
        found = customNumberFormats_.end() - 1;
    }
    return FirstCustomNumberFormatId + static_cast<uint32_t>(found - customNumberFormats_.begin());
}

void Styles::WritePart(ZipWriter& zip, const std::string& partName) const {
    std::string xml =
        std::string(XmlWriter::Declaration) +
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // The numFmts element appears only when a custom code was registered. Ids are written as 164
    // plus position, which matches NumberFormatId.
    if (!customNumberFormats_.empty()) {
        xml += "<numFmts count=\"" + std::to_string(customNumberFormats_.size()) + "\">";
        for (size_t i = 0; i < customNumberFormats_.size(); ++i) {
            xml += "<numFmt numFmtId=\"" + std::to_string(FirstCustomNumberFormatId + i) + "\" formatCode=\"";
            XmlEscape::AppendAttribute(xml, customNumberFormats_[i]);
            xml += "\"/>";
        }
        xml += "</numFmts>";
    }
    // Font 0 is regular and font 1 is bold; each <xf> picks its fontId by Bold.
    xml +=
        "<fonts count=\"2\">"
        "<font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
        "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
        "</fonts>";
    // The count includes the two reserved fills, so three colours give count 5.
    xml += "<fills count=\"" + std::to_string(FirstColorFillId + fillColors_.size()) + "\">"
           "<fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>";
    for (uint32_t rgb : fillColors_) {
        // Colours are written with an opaque alpha byte, so 0x4472C4 becomes "FF4472C4".
        xml += "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF" + RgbText(rgb) +
               "\"/><bgColor indexed=\"64\"/></patternFill></fill>";
    }
    xml +=
        "</fills><borders count=\"2\">"
        "<border><left/><right/><top/><bottom/><diagonal/></border>"
        "<border><left style=\"thin\"><color indexed=\"64\"/></left><right style=\"thin\"><color indexed=\"64\"/></right>"
        "<top style=\"thin\"><color indexed=\"64\"/></top><bottom style=\"thin\"><color indexed=\"64\"/></bottom>"
        "<diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    xml += "<cellXfs count=\"" + std::to_string(cellFormats_.size()) + "\">";
    for (size_t i = 0; i < cellFormats_.size(); ++i) {
        const CellFormat& format = cellFormats_[i];
        const uint32_t numberFormatId = numberFormatIds_[i];
        // CellStyleIndex registered every colour a format uses, so this lookup finds it.
        const size_t fillId = format.FillRgb
            ? FirstColorFillId + (std::find(fillColors_.begin(), fillColors_.end(), *format.FillRgb) - fillColors_.begin())
            : 0;
        xml += "<xf numFmtId=\"" + std::to_string(numberFormatId) + "\" fontId=\"" + std::string(format.Bold ? "1" : "0") + "\" fillId=\"" +
               std::to_string(fillId) + "\" borderId=\"" + (format.ThinBorder ? "1" : "0") + "\" xfId=\"0\"";
        if (format.Bold) xml += " applyFont=\"1\"";
        if (format.FillRgb) xml += " applyFill=\"1\"";
        if (format.ThinBorder) xml += " applyBorder=\"1\"";
        if (numberFormatId != 0) xml += " applyNumberFormat=\"1\"";
        xml += "/>";
    }
    xml +=
        "</cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "<dxfs count=\"0\"/>"
        "<tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium2\" defaultPivotStyle=\"PivotStyleLight16\"/>"
        "</styleSheet>";
    zip.WriteEntry(partName, xml);
}

}  // namespace Xlsx
