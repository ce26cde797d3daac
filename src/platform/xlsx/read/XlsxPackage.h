#pragma once
// The ZIP package of a workbook with the part lookup the Open Packaging Conventions ask for: part
// names compared case-blind, "\" accepted as a folder separator (some writers use it), relationship
// targets resolved against their source part. Every part is opened with a size bound, so a forged
// size or a zip bomb ends in a clear error instead of an endless read.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Error.h"
#include "platform/xlsx/read/XmlParser.h"
#include "platform/ZipArchive.h"

class XlsxPackage {
public:
    // One relationship of a part; `Type` is the last segment of the type URI ("worksheet"), which is
    // the same in transitional and strict documents.
    struct Relationship {
        std::string Id;
        std::string Type;
        std::string TargetPart;  // resolved part name without leading "/", e.g. "xl/worksheets/sheet1.xml"
    };

    // Opens the package; raises InvalidDataException naming the file when it is not a ZIP archive.
    explicit XlsxPackage(const std::filesystem::path& path);

    // The file name, for messages.
    const std::string& FileName() const { return fileName_; }
    bool HasPart(const std::string& partName) const;
    // Parses a part with `handler`; the part must exist and be at most `maxBytes` long.
    void ParsePart(const std::string& partName, uint64_t maxBytes, XmlParser::Handler& handler,
                   XmlParser::Namespaces namespaces = XmlParser::Namespaces::Resolve) const;
    // The relationships of a part (of the package itself for ""); empty when it has none. External
    // targets are left out.
    std::vector<Relationship> RelationshipsOf(const std::string& partName) const;
    // The name of the part that holds a part's relationships ("xl/_rels/workbook.xml.rels").
    static std::string RelationshipsPartOf(const std::string& partName);

    // "The workbook "x.xlsx" cannot be read: <reason>."
    InvalidDataException Damaged(const std::string& reason) const;
    // "The workbook "x.xlsx" is too large to read: <reason>."
    InvalidDataException TooLarge(const std::string& reason) const;

private:
    std::optional<size_t> FindEntry(const std::string& partName) const;

    std::string fileName_;
    ZipArchive archive_;
    std::unordered_map<std::string, size_t> entryByKey_;
};
