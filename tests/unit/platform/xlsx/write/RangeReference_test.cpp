/*
 * Checks that Xlsx::RangeReference builds an absolute, sheet-qualified reference, quoting the
 * sheet name whenever a formula could not read it bare.
 */
#include "platform/xlsx/write/RangeReference.h"

#include <gtest/gtest.h>

namespace {

TEST(RangeReference, QuotesSheetNamesAFormulaCouldNotReadBare) {
    struct Case {
        const char* Sheet;
        uint32_t FirstRow, FirstColumn, LastRow, LastColumn;
        const char* Expected;
    };
    // Column 12 is L, 27 is AA and 28 is AB; equal corners give a single cell with no colon, and
    // an apostrophe inside a quoted name is doubled.
    const Case cases[] = {
        {"Summary", 2, 1, 5, 1, "Summary!$A$2:$A$5"},
        {"Summary", 1, 5, 1, 5, "Summary!$E$1"},  // one cell
        {"Detailed Data", 1, 1, 21, 12, "'Detailed Data'!$A$1:$L$21"},
        {"Seller's", 1, 27, 3, 28, "'Seller''s'!$AA$1:$AB$3"},
        {"A1", 1, 1, 1, 2, "'A1'!$A$1:$B$1"},  // would read as a cell reference
        {"Q-2", 1, 1, 1, 1, "'Q-2'!$A$1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Xlsx::RangeReference(c.Sheet, c.FirstRow, c.FirstColumn, c.LastRow, c.LastColumn), c.Expected);
    }
}

}  // namespace
