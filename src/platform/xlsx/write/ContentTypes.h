#pragma once
// The content types part ([Content_Types].xml): the type of every part the package holds.
#include <string>

namespace Xlsx {

class ContentTypes {
public:
    // Starts with the defaults: relationships parts, and XML parts not listed otherwise.
    ContentTypes();

    // Lists the part `partName` (no leading "/") as the SpreadsheetML type `type` ("worksheet+xml", ...).
    void AddSpreadsheetPart(const std::string& partName, const std::string& type);
    // Lists the part `partName` as the officeDocument type `type` ("drawing+xml", ...).
    void AddOfficeDocumentPart(const std::string& partName, const std::string& type);
    // Lists the part `partName` as the package type `type` ("core-properties+xml").
    void AddPackagePart(const std::string& partName, const std::string& type);
    // The part's XML.
    std::string Xml() const;

private:
    void AddOverride(const std::string& partName, const std::string& contentType);

    std::string xml_;
};

}  // namespace Xlsx
