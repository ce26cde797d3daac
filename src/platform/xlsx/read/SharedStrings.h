#pragma once
// The shared string table of a workbook, held in memory (cells refer to it by index). A string is
// the concatenation of its text and rich-text runs; phonetic runs are not part of it. The strings
// lie one after another in one buffer, so a table of millions of (even empty) strings costs little
// more than their text and one offset each.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class XlsxPackage;

class SharedStrings {
public:
    // Reads the table from its part. Raises InvalidDataException for a missing, malformed or
    // oversized part.
    static SharedStrings Read(const XlsxPackage& package, const std::string& partName);

    size_t Count() const { return ends_.size(); }
    // The string at `index`, valid as long as the table; the caller checks the index against Count().
    std::string_view At(size_t index) const {
        const uint32_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(text_).substr(begin, ends_[index] - begin);
    }

    // A bound on the part: far above the strings of a million-row statement, far below what would
    // exhaust memory. Decoded text is never longer than its XML, so offsets fit in 32 bits.
    static constexpr uint64_t MaxPartBytes = 256ull << 20;

private:
    friend class SharedStringsHandler;

    std::string text_;           // every string, one after another
    std::vector<uint32_t> ends_;  // where each string ends in text_
};
