#pragma once
// The cells that carry a comment: a comment makes its cell used even when it holds no value.
#include <string>
#include <vector>

#include "platform/xlsx/CellReference.h"

class XlsxPackage;

class SheetComments {
public:
    // The commented cells of the sheet part `sheetPartName` (from the comments parts its
    // relationships name), sorted by row, then column, each once.
    static std::vector<CellReference> Read(const XlsxPackage& package, const std::string& sheetPartName);

    static constexpr uint64_t MaxPartBytes = 256ull << 20;
};
