/*
 * Fills a SharedStrings table by streaming its part through an XML handler. Each si element
 * restarts the RichTextCollector, and elements and character data inside the item are forwarded to
 * it. The closing si appends the collected text, so table indices follow document order.
 */
#include "platform/xlsx/SharedStrings.h"

#include "platform/xlsx/RichTextCollector.h"
#include "platform/xlsx/XlsxPackage.h"

namespace {

class SharedStringsHandler : public XmlParser::Handler {
public:
    explicit SharedStringsHandler(std::vector<std::string>& strings) : strings_(strings) {}

    void StartElement(const XmlParser::Element& element) override {
        if (element.LocalName == "si") {
            inItem_ = true;
            text_.Begin();
        } else if (inItem_) {
            // Nested elements go to the collector, which decides what within an item counts as
            // text.
            text_.StartElement(element.LocalName);
        }
    }
    void EndElement(std::string_view localName) override {
        if (localName == "si") {
            strings_.push_back(text_.Text());
            inItem_ = false;
        } else if (inItem_) {
            text_.EndElement(localName);
        }
    }
    void Characters(std::string_view text) override {
        if (inItem_) text_.Characters(text);
    }

private:
    std::vector<std::string>& strings_;
    RichTextCollector text_;
    bool inItem_ = false;
};

}  // namespace

SharedStrings SharedStrings::Read(const XlsxPackage& package, const std::string& partName) {
    SharedStrings table;
    SharedStringsHandler handler(table.strings_);
    package.ParsePart(partName, MaxPartBytes, handler, XmlParser::Namespaces::PrefixOnly);
    return table;
}
