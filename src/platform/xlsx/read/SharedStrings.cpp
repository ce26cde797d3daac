/*
 * Fills the shared string table by streaming its part. The text of each si item is collected by a
 * RichTextCollector and, when the item closes, appended to the table's buffer along with its end
 * offset.
 */
#include "platform/xlsx/read/SharedStrings.h"

#include "platform/xlsx/read/RichTextCollector.h"
#include "platform/xlsx/read/XlsxPackage.h"

// A friend of SharedStrings, so it writes the buffer and the offsets directly.
class SharedStringsHandler : public XmlParser::Handler {
public:
    explicit SharedStringsHandler(SharedStrings& table) : table_(table) {}

    void StartElement(const XmlParser::Element& element) override {
        if (element.LocalName == "si") {
            inItem_ = true;
            text_.Begin();
        } else if (inItem_) {
            text_.StartElement(element.LocalName);
        }
    }
    void EndElement(std::string_view localName) override {
        if (localName == "si") {
            text_.AppendTextTo(table_.text_);
            // Offsets are cumulative: the items ab, an empty one and c give the text abc and the
            // ends 2, 2, 3, so At(1) has begin 2 and length 0. The cast relies on the
            // static_assert in Read.
            table_.ends_.push_back(static_cast<uint32_t>(table_.text_.size()));
            inItem_ = false;
        } else if (inItem_) {
            text_.EndElement(localName);
        }
    }
    void Characters(std::string_view text) override {
        if (inItem_) text_.Characters(text);
    }

private:
    SharedStrings& table_;
    RichTextCollector text_;
    bool inItem_ = false;
};

SharedStrings SharedStrings::Read(const XlsxPackage& package, const std::string& partName) {
    static_assert(MaxPartBytes <= UINT32_MAX, "string offsets are 32-bit");
    SharedStrings table;
    SharedStringsHandler handler(table);
    package.ParsePart(partName, MaxPartBytes, handler, XmlParser::Namespaces::PrefixOnly);
    // The buffers grew by doubling; a large table gives the slack back.
    table.text_.shrink_to_fit();
    table.ends_.shrink_to_fit();
    return table;
}
