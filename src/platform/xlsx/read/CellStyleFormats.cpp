/*
 * Maps each cell style to a number format kind. StylesHandler collects the custom format codes of
 * numFmts by id and the numFmtId of each xf in cellXfs, in document order. Read then classifies
 * each xf from its custom code when one exists, else from its built-in id, so a cell's s attribute
 * indexes the resulting list directly.
 */
#include "platform/xlsx/read/CellStyleFormats.h"

#include <charconv>
#include <unordered_map>

#include "platform/xlsx/read/XlsxPackage.h"

namespace {

// The whole text must be a decimal int; anything else, including an empty or out-of-range value,
// gives 0, the General format.
int ParseFormatId(std::string_view text) {
    int id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    return error == std::errc() && end == text.data() + text.size() ? id : 0;
}

class StylesHandler : public XmlParser::Handler {
public:
    void StartElement(const XmlParser::Element& element) override {
        const std::string_view name = element.LocalName;
        // The two flags stop xf entries of other lists, such as cellStyleXfs, and numFmt elements
        // outside numFmts from counting.
        if (name == "numFmts") {
            inNumberFormats_ = true;
        } else if (name == "cellXfs") {
            inCellFormats_ = true;
        } else if (name == "numFmt" && inNumberFormats_) {
            const int id = ParseFormatId(element.Attribute("numFmtId").value_or(""));
            CustomCodes[id] = std::string(element.Attribute("formatCode").value_or(""));
        } else if (name == "xf" && inCellFormats_) {
            // A missing numFmtId counts as 0.
            CellFormatIds.push_back(ParseFormatId(element.Attribute("numFmtId").value_or("0")));
        }
    }
    void EndElement(std::string_view name) override {
        if (name == "numFmts") inNumberFormats_ = false;
        if (name == "cellXfs") inCellFormats_ = false;
    }
    void Characters(std::string_view) override {}

    std::unordered_map<int, std::string> CustomCodes;  // a custom code also overrides a built-in id
    std::vector<int> CellFormatIds;

private:
    bool inNumberFormats_ = false;
    bool inCellFormats_ = false;
};

}  // namespace

CellStyleFormats CellStyleFormats::Read(const XlsxPackage& package, const std::string& partName) {
    StylesHandler handler;
    package.ParsePart(partName, MaxPartBytes, handler);
    CellStyleFormats formats;
    formats.kinds_.reserve(handler.CellFormatIds.size());
    for (const int id : handler.CellFormatIds) {
        const auto custom = handler.CustomCodes.find(id);
        formats.kinds_.push_back(custom != handler.CustomCodes.end() ? ClassifyNumberFormatCode(custom->second)
                                                                       : ClassifyBuiltInNumberFormat(id));
    }
    return formats;
}
