/*
 * Tests ArchiveEntryBounds::Check over a table of uncompressed size, compressed size and free disk
 * bytes. Outcome turns each result into one string, empty for a pass, otherwise the exception's
 * type and message, so that one comparison per case covers the size cap, the ratio cap and the
 * free-space check.
 */
#include "ArchiveEntryBounds.h"

#include <gtest/gtest.h>

#include "platform/Error.h"

namespace {

constexpr uint64_t MiB = uint64_t{1} << 20;
// 2^40 free bytes, so free space never decides a case that uses it.
constexpr uint64_t Plenty = uint64_t{1} << 40;

// "" when the entry passes, else the error's type and message.
std::string Outcome(uint64_t size, uint64_t compressed, uint64_t freeBytes) {
    // Any other exception type escapes and fails the test.
    try {
        ArchiveEntryBounds::Check(ZipArchive::Entry{"a/111_x.xlsx", size, compressed}, freeBytes);
        return "";
    } catch (const IOException& error) {
        return std::string("IOException: ") + error.what();
    } catch (const InvalidDataException& error) {
        return std::string("InvalidDataException: ") + error.what();
    }
}

}  // namespace

TEST(ArchiveEntryBoundsTest, RefusesSizesRatiosAndWhatDoesNotFit) {
    const std::string refused = "The entry \"a/111_x.xlsx\" was not extracted: it unpacks to ";
    struct Case {
        uint64_t Size, Compressed, Free;
        std::string Outcome;
    };
    // Ratios are shown rounded up: 4194400 / 20971 is just over 200 and reads 201, 67108864 /
    // 66560 is 1008.25 and reads 1009, and a compressed size of 0 shows the whole size as the
    // ratio.
    const Case cases[] = {
        // A real statement: zipped again, a workbook barely shrinks.
        {25 * MiB, 24 * MiB, Plenty, ""},
        {512 * MiB, 512 * MiB, Plenty, ""},
        {512 * MiB + 1, 512 * MiB, Plenty,
         "InvalidDataException: " + refused + "536870913 bytes, more than the 512 MiB no payment statement reaches."},
        {uint64_t{10} << 30, 10 * MiB, Plenty,
         "InvalidDataException: " + refused + "10737418240 bytes, more than the 512 MiB no payment statement reaches."},
        // Small entries may compress well (an empty sheet); above 4 MiB the ratio counts.
        {4 * MiB, 1, Plenty, ""},
        {4194400, 20972, Plenty, ""},  // exactly 200:1
        {4194400, 20971, Plenty,
         "InvalidDataException: " + refused + "4194400 bytes from 20971 bytes, a ratio of 201:1 (a workbook stays under 200:1)."},
        {64 * MiB, 65 * 1024, Plenty,
         "InvalidDataException: " + refused + "67108864 bytes from 66560 bytes, a ratio of 1009:1 (a workbook stays under 200:1)."},
        {8 * MiB, 0, Plenty,
         "InvalidDataException: " + refused + "8388608 bytes from 0 bytes, a ratio of 8388608:1 (a workbook stays under 200:1)."},
        // Free space: the whole entry must fit beside what is there.
        {1000, 900, 1000, ""},
        {1001, 900, 1000, "IOException: " + refused + "1001 bytes and only 1000 bytes are free on the disk."},
        {1, 1, 0, "IOException: " + refused + "1 byte and only 0 bytes are free on the disk."},
    };
    for (const Case& c : cases) {
        // On a mismatch the sizes are printed, because the table rows carry no names.
        EXPECT_EQ(Outcome(c.Size, c.Compressed, c.Free), c.Outcome) << c.Size << " from " << c.Compressed;
    }
}
