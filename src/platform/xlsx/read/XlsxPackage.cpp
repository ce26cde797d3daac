/*
 * Finds and parses the parts of the workbook ZIP. The constructor indexes every entry under a
 * normalized key, and FindEntry maps part names through the same key. ParsePart checks an entry's
 * recorded uncompressed size against a bound before opening it, and streams large parts through a
 * read-ahead reader. RelationshipsOf derives a part's .rels name and parses it with
 * RelationshipsHandler, which resolves each target against the source part's folder.
 */
#include "platform/xlsx/read/XlsxPackage.h"

#include <algorithm>

#include "platform/ReadAheadReader.h"

namespace {

// Parts at least this long are inflated ahead of the parser on a thread of their own.
constexpr uint64_t MinReadAheadBytes = 4ull << 20;

// Relationship parts are small; a bound far above any real one.
constexpr uint64_t MaxRelationshipsBytes = 64ull << 20;

// The lookup key of a part or entry name: "/" separators, no leading "/", letters a-z lower-cased.
std::string PartKey(std::string_view name) {
    // Only ASCII A-Z is lower-cased. "/xl\Workbook.xml" and "xl/workbook.xml" both become
    // "xl/workbook.xml", and a name made only of slashes becomes "".
    std::string key;
    key.reserve(name.size());
    for (const char c : name) {
        const char separated = c == '\\' ? '/' : c;
        key.push_back(separated >= 'A' && separated <= 'Z' ? static_cast<char>(separated - 'A' + 'a') : separated);
    }
    const size_t first = key.find_first_not_of('/');
    return first == std::string::npos ? std::string() : key.substr(first);
}

std::string FolderOf(const std::string& partName) {
    // The folder keeps its trailing slash so a target can be appended directly: "xl/workbook.xml"
    // gives "xl/", and a name without a slash gives "".
    const size_t slash = partName.rfind('/');
    return slash == std::string::npos ? std::string() : partName.substr(0, slash + 1);
}

// Joins a relative target to its source folder and removes "." and ".." segments.
std::string ResolveTarget(const std::string& sourceFolder, std::string target) {
    std::replace(target.begin(), target.end(), '\\', '/');
    // A target starting with "/" is package-absolute and ignores the source folder.
    const std::string joined = !target.empty() && target.front() == '/' ? target : sourceFolder + target;
    std::vector<std::string> segments;
    size_t start = 0;
    // Testing with <= makes the segment after the last slash get examined. For example,
    // "xl/worksheets/" joined with "../media/a.png" yields xl, worksheets, a pop, then media and
    // a.png, giving "xl/media/a.png". A ".." above the root is dropped silently.
    while (start <= joined.size()) {
        const size_t end = std::min(joined.find('/', start), joined.size());
        const std::string segment = joined.substr(start, end - start);
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string resolved;
    for (const std::string& segment : segments) resolved += (resolved.empty() ? "" : "/") + segment;
    return resolved;
}

class RelationshipsHandler : public XmlParser::Handler {
public:
    explicit RelationshipsHandler(std::string sourceFolder) : sourceFolder_(std::move(sourceFolder)) {}

    void StartElement(const XmlParser::Element& element) override {
        if (element.LocalName != "Relationship") return;
        // External targets name no part in the package, so they are skipped.
        if (element.Attribute("TargetMode").value_or("") == "External") return;
        const std::string_view type = element.Attribute("Type").value_or("");
        const size_t slash = type.rfind('/');
        // Missing Id or Target attributes become empty strings; a Type without '/' is kept whole.
        Relationships.push_back(XlsxPackage::Relationship{
            std::string(element.Attribute("Id").value_or("")),
            std::string(slash == std::string_view::npos ? type : type.substr(slash + 1)),
            ResolveTarget(sourceFolder_, std::string(element.Attribute("Target").value_or("")))});
    }
    void EndElement(std::string_view) override {}
    void Characters(std::string_view) override {}

    std::vector<XlsxPackage::Relationship> Relationships;

private:
    std::string sourceFolder_;
};

}  // namespace

XlsxPackage::XlsxPackage(const std::filesystem::path& path)
    : fileName_(path.filename().string()), archive_(path) {
    const auto& entries = archive_.Entries();
    // emplace keeps the first entry when two names normalize to the same key.
    for (size_t i = 0; i < entries.size(); ++i) entryByKey_.emplace(PartKey(entries[i].Name), i);
}

InvalidDataException XlsxPackage::Damaged(const std::string& reason) const {
    return InvalidDataException("The workbook \"" + fileName_ + "\" cannot be read: " + reason + ".");
}

InvalidDataException XlsxPackage::TooLarge(const std::string& reason) const {
    return InvalidDataException("The workbook \"" + fileName_ + "\" is too large to read: " + reason + ".");
}

std::optional<size_t> XlsxPackage::FindEntry(const std::string& partName) const {
    const auto found = entryByKey_.find(PartKey(partName));
    if (found == entryByKey_.end()) return std::nullopt;
    return found->second;
}

bool XlsxPackage::HasPart(const std::string& partName) const {
    return FindEntry(partName).has_value();
}

void XlsxPackage::ParsePart(const std::string& partName, uint64_t maxBytes, XmlParser::Handler& handler,
                            XmlParser::Namespaces namespaces) const {
    const std::optional<size_t> entry = FindEntry(partName);
    if (!entry) throw Damaged("the part " + partName + " is missing");
    const uint64_t size = archive_.Entries()[*entry].UncompressedSize;
    // The bound is checked before any inflating. The MB figures are truncated by the shift, so
    // sizes below 1 MB print as 0.
    if (size > maxBytes) {
        throw Damaged("the part " + partName + " declares " + std::to_string(size >> 20) +
                      " MB of content, more than the " + std::to_string(maxBytes >> 20) +
                      " MB such a part may hold");
    }
    const auto reader = archive_.Open(*entry);
    const std::string description = "part " + partName + " of the workbook \"" + fileName_ + "\"";
    // Parts under 4 MB are parsed straight from the entry reader.
    if (size < MinReadAheadBytes) return XmlParser::Parse(*reader, handler, description, namespaces);
    // A large part (a statement's sheet) is inflated on another core while this one parses it.
    ReadAheadReader readAhead(*reader);
    XmlParser::Parse(readAhead, handler, description, namespaces);
}

std::string XlsxPackage::RelationshipsPartOf(const std::string& partName) {
    const std::string folder = FolderOf(partName);
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the package itself ("") gives
    // "_rels/.rels".
    return folder + "_rels/" + partName.substr(folder.size()) + ".rels";
}

std::vector<XlsxPackage::Relationship> XlsxPackage::RelationshipsOf(const std::string& partName) const {
    const std::string relationshipsPart = RelationshipsPartOf(partName);
    // A part with no relationships part is not an error; the list is just empty.
    if (!HasPart(relationshipsPart)) return {};
    RelationshipsHandler handler(FolderOf(partName));
    ParsePart(relationshipsPart, MaxRelationshipsBytes, handler);
    // The handler is discarded afterwards, so its vector is moved out rather than copied.
    return std::move(handler.Relationships);
}
