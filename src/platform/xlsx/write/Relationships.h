#pragma once
// A relationships part (_rels/*.rels): the parts that one part, or the package, refers to, each
// under an id that is unique within the part.
#include <string>
#include <string_view>

namespace Xlsx {

class Relationships {
public:
    Relationships();

    // Adds the relationship `id` to `target` (relative to the referring part's folder), of the
    // officeDocument relationship type named `type` ("worksheet", "styles", "chart", ...).
    void Add(const std::string& id, const std::string& type, const std::string& target);
    // The same for a package relationship type ("metadata/core-properties").
    void AddPackage(const std::string& id, const std::string& type, const std::string& target);
    // The part's XML.
    std::string Xml() const;

private:
    void AddOfType(const std::string& id, std::string_view typeNamespace, const std::string& type,
                   const std::string& target);

    std::string xml_;
};

}  // namespace Xlsx
