#pragma once
// Collects the text of a rich-text container (<si> of the shared strings, <is> of an inline string):
// its <t> elements and those of its runs <r>, but not those of phonetic runs <rPh>.
#include <string>
#include <string_view>

class RichTextCollector {
public:
    // Starts a new container.
    void Begin() {
        text_.clear();
        phoneticDepth_ = 0;
        inText_ = false;
    }
    // Follows an element inside the container.
    void StartElement(std::string_view localName) {
        if (localName == "rPh") {
            ++phoneticDepth_;
        } else if (localName == "t" && phoneticDepth_ == 0) {
            inText_ = true;
        }
    }
    void EndElement(std::string_view localName) {
        if (localName == "rPh" && phoneticDepth_ > 0) {
            --phoneticDepth_;
        } else if (localName == "t") {
            inText_ = false;
        }
    }
    void Characters(std::string_view text) {
        if (inText_) text_.append(text);
    }
    // The container's text with its _xHHHH_ escapes decoded.
    std::string Text() const;
    // Text() appended to `out`.
    void AppendTextTo(std::string& out) const;

private:
    std::string text_;
    int phoneticDepth_ = 0;
    bool inText_ = false;
};
