/*
 * Tests the platform file-system helpers against a real temporary folder: which names ListFiles
 * keeps, their order and their reported size and time; how FitName cuts long names; the round trip
 * of a listed name through UTF-8 text; and how the folder, size, delete and append helpers behave
 * on success and on failure. NamesOf reduces a listing to its names, so a whole listing and its
 * order can be checked in one expectation.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "platform/xlsx/TemporaryFolder.h"
#include "platform/Error.h"

namespace fs = std::filesystem;

namespace {
// Keeps the listing's order, so comparing with an expected vector also checks the order.
std::vector<std::string> NamesOf(const std::vector<FileSystem::FileEntry>& files) {
    std::vector<std::string> names;
    for (const auto& file : files) names.push_back(file.Name);
    return names;
}
}  // namespace

TEST(FileSystemTest, ListFilesTakesRegularFilesAtTheTopInOrdinalOrder) {
    TemporaryFolder folder;
    // Some names must be left out: text after the suffix (a.csv.bak), no dot at all (acsv), and a
    // file one level down (sub/c.csv). The rest differ in the case of name or suffix, or begin
    // with a byte outside ASCII.
    for (const char* name : {"b.csv", "B.CSV", "a.Csv", "_x.csv", "\xC3\xA9.csv", "Z.csv", "a.csv.bak", "acsv", "sub/c.csv"}) {
        TestFiles::Write(folder / name, "x");
    }
    // A folder whose name ends in .csv is not a regular file and must not be listed.
    fs::create_directory(folder / "dir.csv");
    std::error_code noLinks;  // the C++ library makes no symbolic links on Windows
    // noLinks absorbs the failure, and the expected list is the same either way, because the
    // dangling link is never listed.
    fs::create_symlink(folder / "missing", folder / "dangling.csv", noLinks);
    // Byte order: the uppercase 'B' (0x42) and 'Z' (0x5A) come before '_' (0x5F), which comes
    // before lowercase letters, and the lead byte 0xC3 comes last. a.Csv and B.CSV are kept, so
    // the suffix match ignores case.
    std::vector<std::string> expected{"B.CSV", "Z.csv", "_x.csv", "a.Csv", "b.csv", "\xC3\xA9.csv"};
    // Where names are compared case-blind (Windows), "B.CSV" was written into "b.csv".
    if (fs::equivalent(folder / "b.csv", folder / "B.CSV")) std::erase(expected, "B.CSV");
    EXPECT_EQ(NamesOf(FileSystem::ListFiles(folder.Path(), ".csv")), expected);
}

TEST(FileSystemTest, ListFilesLeavesOutOwnerAndTemporaryFiles) {
    TemporaryFolder folder;
    // Excel's owner file beside an open workbook, and a temporary file a killed run left.
    for (const char* name : {"111_a.xlsx", "~$111_a.xlsx", "~$b.zip", ".111_b.xlsx.~vendaro-temporary-Ab3dE9", "~a.xlsx", "$a.xlsx"}) {
        TestFiles::Write(folder / name, "x");
    }
    // The "~$" names and the temporary file are dropped. A lone "~" or "$" at the start is not an
    // owner name, so ~a.xlsx and $a.xlsx stay.
    EXPECT_EQ(NamesOf(FileSystem::ListFiles(folder.Path(), ".xlsx")),
              (std::vector<std::string>{"$a.xlsx", "111_a.xlsx", "~a.xlsx"}));
    // ~$b.zip is left out even though no b.zip exists beside it.
    EXPECT_TRUE(FileSystem::ListFiles(folder.Path(), ".zip").empty());
    // The temporary file's own trailing text, used as the suffix, still lists nothing. So the file
    // is dropped for its form, not only because its name does not end in .xlsx.
    EXPECT_TRUE(FileSystem::ListFiles(folder.Path(), "Ab3dE9").empty());
}

TEST(FileSystemTest, FitNameCutsTheHeadAtACharacterToFitTheNameLimit) {
    // Repeats one multi-byte character, so the tests can check that a cut lands on a character
    // boundary.
    const auto repeated = [](const char* character, size_t times) {
        std::string text;
        for (size_t i = 0; i < times; ++i) text += character;
        return text;
    };
    const std::string e = "\xC3\xA9", smiley = "\xF0\x9F\x98\x80";  // two and four bytes
    struct Case {
        std::string Head, Tail, Expected;
    };
    // The expected lengths imply a 255-unit limit on head plus tail: 253 'a' + ".x" = 255. In
    // POSIX bytes that allows 126 two-byte characters (252 + 2 = 254; a 127th makes 256) and 63
    // four-byte ones (252 + 2). In Windows units it allows 253 and 126 (252 + 2). A tail of 300
    // over the limit comes back whole, with no head.
    const std::vector<Case> cases = {
        {"short", ".tail", "short.tail"},
        {std::string(300, 'a'), ".x", std::string(253, 'a') + ".x"},
        {"head", std::string(300, 't'), std::string(300, 't')},
#ifdef _WIN32
        // Windows counts UTF-16 units: one for "é", two for "😀".
        {repeated(e.c_str(), 300), ".x", repeated(e.c_str(), 253) + ".x"},
        {repeated(smiley.c_str(), 200), ".x", repeated(smiley.c_str(), 126) + ".x"},
#else
        {repeated(e.c_str(), 300), ".x", repeated(e.c_str(), 126) + ".x"},
        {repeated(smiley.c_str(), 200), ".x", repeated(smiley.c_str(), 63) + ".x"},
#endif
    };
    for (const Case& c : cases) EXPECT_EQ(FileSystem::FitName(c.Head, c.Tail), c.Expected) << c.Head;
}

// A listed file's name, as UTF-8 text, leads back to the same file.
TEST(FileSystemTest, PathFromUtf8NamesTheFileTheTextSpells) {
    TemporaryFolder folder;
    // Holds characters of two and three bytes, so the round trip must keep more than ASCII.
    const std::string name = "Zahlungen_\xC3\xA9_\xE0\xA4\xA8.csv";
    const fs::path file = TestFiles::Write(folder / name, "x");
    const std::vector<FileSystem::FileEntry> listed = FileSystem::ListFiles(folder.Path(), ".csv");
    ASSERT_EQ(NamesOf(listed), std::vector<std::string>{name});
    EXPECT_EQ(FileSystem::PathFromUtf8(listed[0].Path.string()), file);
    EXPECT_EQ(TestFiles::Read(FileSystem::PathFromUtf8(listed[0].Path.string())), "x");
}

TEST(FileSystemTest, ListFilesGivesSizeAndModificationTime) {
    TemporaryFolder folder;
    fs::path file = TestFiles::Write(folder / "a.zip", "12345");
    // 2024-06-01 18:00:30 UTC.
    fs::last_write_time(file, fs::file_time_type::clock::from_sys(std::chrono::system_clock::time_point(std::chrono::seconds(1717264830))));
    auto files = FileSystem::ListFiles(folder.Path(), ".zip");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].Path, file);
    EXPECT_EQ(files[0].Size, 5u);
    EXPECT_EQ(files[0].LastWriteTimeUtc, DateTime::FromParts(2024, 6, 1, 18, 0, 30));
}

TEST(FileSystemTest, ListFilesOfAMissingFolderIsAnIOException) {
    TemporaryFolder folder;
    EXPECT_THROW(FileSystem::ListFiles(folder / "missing", ".csv"), IOException);
}

TEST(FileSystemTest, CreateDirectoriesSaysWhetherItCreated) {
    TemporaryFolder folder;
    EXPECT_TRUE(FileSystem::CreateDirectories(folder / "Input" / "Order Files"));
    EXPECT_TRUE(FileSystem::DirectoryExists(folder / "Input" / "Order Files"));
    // A second call on an existing folder returns false rather than failing. A path under a
    // regular file is an IOException.
    EXPECT_FALSE(FileSystem::CreateDirectories(folder / "Input" / "Order Files"));
    TestFiles::Write(folder / "file", "x");
    EXPECT_THROW(FileSystem::CreateDirectories(folder / "file" / "sub"), IOException);
}

TEST(FileSystemTest, FileSizeAndDelete) {
    TemporaryFolder folder;
    fs::path file = TestFiles::Write(folder / "a.xlsx", "abc");
    EXPECT_EQ(FileSystem::FileSize(file), 3u);
    // A missing file gives nullopt, while a folder is an error, so absence and a path of the wrong
    // kind stay apart.
    EXPECT_EQ(FileSystem::FileSize(folder / "none.xlsx"), std::nullopt);
    EXPECT_THROW(FileSystem::FileSize(folder.Path()), IOException);
    FileSystem::DeleteFile(file);
    EXPECT_FALSE(fs::exists(file));
    // Deleting a file that is already gone throws rather than passing silently.
    EXPECT_THROW(FileSystem::DeleteFile(file), IOException);
}

TEST(FileSystemTest, AppendTextCreatesThenAppends) {
    TemporaryFolder folder;
    fs::path log = folder / "log.txt";
    FileSystem::AppendText(log, "one\n");
    FileSystem::AppendText(log, "two\n");
    EXPECT_EQ(TestFiles::Read(log), "one\ntwo\n");
    // AppendText creates the file but not the folder it goes in.
    EXPECT_THROW(FileSystem::AppendText(folder / "missing" / "log.txt", "x"), IOException);
}
