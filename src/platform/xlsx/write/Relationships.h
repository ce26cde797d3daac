#pragma once
// A relationships part (_rels/*.rels): the parts that one part, or the package, refers to, each
// under an id that is unique within the part.
#include <string>

namespace Xlsx {

class Relationships {
public:
    Relationships();

    // Adds the relationship `id` to `target` (relative to the referring part's folder), of the
    // officeDocument relationship type named `type` ("worksheet", "styles", "chart", ...).
    void Add(const std::string& id, const std::string& type, const std::string& target);
    // The part's XML.
    std::string Xml() const;

private:
    std::string xml_;
};

}  // namespace Xlsx
