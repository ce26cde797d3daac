/*
 * Tests ZipArchive on archives written by WriteZip: entries listed in archive order with their
 * sizes, case-sensitive Find, streamed reads through EntryReader, ExtractTo replacing an existing
 * file, and errors for a file that is no archive, one cut short, one missing and one with damaged
 * data. MessageOf turns a thrown Error into "TypeName: message" so that whole messages can be
 * compared.
 */
#include "platform/ZipArchive.h"

#include <gtest/gtest.h>

#include "platform/Error.h"
#include "platform/xlsx/TestWorkbook.h"

namespace {

// Reads until Read returns 0; the 7-byte buffer takes the 5-byte entry in one read and the
// 100000-byte entry in many.
std::string ReadAll(ZipArchive::EntryReader& reader) {
    std::string content;
    char buffer[7];  // small, so that content spans several reads
    while (const size_t got = reader.Read(buffer, sizeof buffer)) content.append(buffer, got);
    return content;
}

// Returns "no error" when the action returns normally, so a missing error shows as a readable
// mismatch; exceptions that are not Error pass through.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return std::string(error.TypeName()) + ": " + error.what();
    }
    return "no error";
}

class ZipArchiveTest : public ::testing::Test {
protected:
    // Each test gets its own folder, removed with its content when the fixture is destroyed.
    TempFolder folder_;
};

TEST_F(ZipArchiveTest, ListsEntriesInArchiveOrderAndReadsThem) {
    const std::string big(100000, 'x');
    WriteZip(folder_ / "a.zip", {{"z/second.xlsx", "hello"}, {"a/", ""}, {"big.bin", big}});
    const ZipArchive archive(folder_ / "a.zip");
    ASSERT_EQ(3u, archive.Entries().size());
    EXPECT_EQ("z/second.xlsx", archive.Entries()[0].Name);
    EXPECT_EQ(5u, archive.Entries()[0].UncompressedSize);
    EXPECT_EQ("a/", archive.Entries()[1].Name);
    EXPECT_EQ(100000u, archive.Entries()[2].UncompressedSize);
    // Deflated: the bytes it takes in the archive, for the unpacking's ratio bound.
    EXPECT_GT(archive.Entries()[2].CompressedSize, 0u);
    EXPECT_LT(archive.Entries()[2].CompressedSize, 1000u);
    // Find gives the entry's index, and names are matched case-sensitively, so a differently cased
    // name finds nothing.
    EXPECT_EQ(2u, archive.Find("big.bin"));
    EXPECT_FALSE(archive.Find("BIG.BIN"));
    EXPECT_EQ("hello", ReadAll(*archive.Open(0)));
    EXPECT_EQ(big, ReadAll(*archive.Open(2)));
}

TEST_F(ZipArchiveTest, ExtractToReplacesTheTargetAndLeavesNoTemporaryFile) {
    WriteZip(folder_ / "a.zip", {{"x.xlsx", "new content"}});
    std::filesystem::create_directories(folder_ / "out");
    std::ofstream(folder_ / "out" / "x.xlsx") << "old";
    ZipArchive(folder_ / "a.zip").ExtractTo(0, folder_ / "out" / "x.xlsx");
    EXPECT_EQ("new content", ReadFileBytes(folder_ / "out" / "x.xlsx"));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder_ / "out"), {}));
}

TEST_F(ZipArchiveTest, DamageIsAnErrorNamingTheFile) {
    WriteZip(folder_ / "good.zip", {{"data.txt", std::string(5000, 'a') + "tail"}});
    const std::string bytes = ReadFileBytes(folder_ / "good.zip");

    std::ofstream(folder_ / "text.zip") << "just some text, no archive at all";
    EXPECT_EQ("InvalidDataException: The file \"text.zip\" is not a ZIP archive.",
              MessageOf([&] { ZipArchive{folder_ / "text.zip"}; }));

    std::ofstream(folder_ / "cut.zip", std::ios::binary) << bytes.substr(0, bytes.size() - 30);
    // Only the type and file name are fixed for a truncated archive, not the reason given.
    EXPECT_NE(std::string::npos, MessageOf([&] { ZipArchive{folder_ / "cut.zip"}; }).find("InvalidDataException: The file \"cut.zip\""));

    EXPECT_EQ("IOException: The file \"none.zip\" does not exist.", MessageOf([&] { ZipArchive{folder_ / "none.zip"}; }));

    // Flip one byte of the compressed data: inflating fails or the CRC-32 does not match.
    std::string damaged = bytes;
    // A local file header has 30 fixed bytes followed by the name, here the 8 bytes of "data.txt",
    // so with no extra field this flips a byte ten bytes into the entry's compressed data.
    damaged[30 + 8 + 10] ^= 0x55;
    std::ofstream(folder_ / "crc.zip", std::ios::binary) << damaged;
    const ZipArchive archive(folder_ / "crc.zip");
    const std::string message = MessageOf([&] { ReadAll(*archive.Open(0)); });
    EXPECT_NE(std::string::npos, message.find("InvalidDataException: The file \"crc.zip\" is damaged: the entry \"data.txt\""))
        << message;
    // The checks before and after show that a failed ExtractTo leaves no file at the target.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "data.txt"));
    EXPECT_THROW(archive.ExtractTo(0, folder_ / "data.txt"), InvalidDataException);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "data.txt"));
}

}  // namespace
