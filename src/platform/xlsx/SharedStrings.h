#pragma once
// The shared string table of a workbook, held in memory (cells refer to it by index). A string is
// the concatenation of its text and rich-text runs; phonetic runs are not part of it.
#include <cstdint>
#include <string>
#include <vector>

class XlsxPackage;

class SharedStrings {
public:
    // Reads the table from its part. Raises InvalidDataException for a missing, malformed or
    // oversized part.
    static SharedStrings Read(const XlsxPackage& package, const std::string& partName);

    size_t Count() const { return strings_.size(); }
    // The string at `index`; the caller checks the index against Count().
    const std::string& At(size_t index) const { return strings_[index]; }

    // A bound on the part: far above the strings of a million-row statement, far below what would
    // exhaust memory.
    static constexpr uint64_t MaxPartBytes = 256ull << 20;

private:
    std::vector<std::string> strings_;
};
