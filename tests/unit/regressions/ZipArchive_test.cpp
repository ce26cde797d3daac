// Archives that once read wrongly.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/Error.h"
#include "platform/ZipArchive.h"
#include "platform/xlsx/TemporaryFolder.h"

// A stored entry "a.xlsx" whose directory record declares 1 byte while its data is empty (and the
// CRC, 0, is that of empty data): reading it must not end quietly with less than declared.
TEST(ZipArchiveRegression, StoredEntryShorterThanDeclaredIsDamaged) {
    const std::string bytes(
        // local header: stored, CRC 0, sizes 0 / 0, name "a.xlsx"
        "PK\x03\x04\x0a\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x06\x00\x00\x00" "a.xlsx"
        // central directory record: stored, CRC 0, compressed 0, uncompressed 1
        "PK\x01\x02\x14\x00\x0a\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x01\x00\x00\x00\x06\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00" "a.xlsx"
        // end of central directory: 1 entry, directory of 52 bytes at offset 36
        "PK\x05\x06\x00\x00\x00\x00\x01\x00\x01\x00\x34\x00\x00\x00\x24\x00\x00\x00\x00\x00",
        110);
    TemporaryFolder folder;
    std::ofstream(folder / "short.zip", std::ios::binary) << bytes;

    ZipArchive archive(folder / "short.zip");
    ASSERT_EQ(archive.Entries().size(), 1u);
    EXPECT_EQ(archive.Entries()[0].UncompressedSize, 1u);
    char buffer[16];
    EXPECT_THROW(archive.Open(0)->Read(buffer, sizeof buffer), InvalidDataException);
    EXPECT_THROW(archive.ExtractTo(0, folder / "a.xlsx"), InvalidDataException);
    EXPECT_FALSE(std::filesystem::exists(folder / "a.xlsx"));
}
