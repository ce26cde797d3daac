#include "platform/TemporaryFiles.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <unistd.h>

#include "TestFiles.h"
#include "platform/FileSystem.h"
#include "platform/xlsx/TemporaryFolder.h"

namespace fs = std::filesystem;

namespace {

// Sets a file's modification time to `age` before now.
void Age(const fs::path& file, std::chrono::seconds age) {
    fs::last_write_time(file, fs::file_time_type::clock::now() - age);
}

// The name the writer makes beside `target`, with `random` in place of the X's.
std::string Made(const fs::path& target, const std::string& random) {
    std::string name = TemporaryFiles::NameTemplate(target);
    return name.replace(name.size() - random.size(), random.size(), random);
}

// A name of the longest length a file name may have, in ASCII.
std::string LongestName() { return std::string(FileSystem::MaxNameLength - 5, 'n') + ".xlsx"; }

}  // namespace

TEST(TemporaryFilesTest, RecognisesOnlyTheNamesTheWriterMakes) {
    TemporaryFolder folder;
    // What the writer really creates from the template, for a short name and for the longest one.
    for (const std::string& target : {std::string("111_x.xlsx"), LongestName()}) {
        std::string made = (folder / TemporaryFiles::NameTemplate(folder / target)).string();
        const int fd = ::mkstemp(made.data());
        ASSERT_GE(fd, 0) << made;
        ::close(fd);
        EXPECT_TRUE(TemporaryFiles::IsTemporaryName(fs::path(made).filename().string())) << made;
    }
    EXPECT_TRUE(TemporaryFiles::IsTemporaryName(".ProductPrice.xlsx.~vendaro-temporary-a9Z0bQ"));
    EXPECT_TRUE(TemporaryFiles::IsTemporaryName(".x.~vendaro-temporary-Ab3dE9"));

    // Hidden files of the user's or of other programs, the earlier ones among them, however much
    // they look like a temporary file.
    for (const char* lookAlike : {".ProductPrice.xlsx.backup", ".458721_Oct.xlsx.Copy01", ".ProductPrice.xlsx.a9Z0bQ",
                                  ".bashrc", ".config.backup", ".x.xlsx", ".~lock.x.xlsx#", "~$x.xlsx", "",
                                  ".~vendaro-temporary-Ab3dE9", "x.xlsx.~vendaro-temporary-Ab3dE9",
                                  ".x.~vendaro-temporary-Ab3dE", ".x.~vendaro-temporary-Ab3-E9",
                                  ".x.~vendaro-temporary-Ab3dE9.xlsx", ".x.vendaro-temporary-Ab3dE9"}) {
        EXPECT_FALSE(TemporaryFiles::IsTemporaryName(lookAlike)) << lookAlike;
    }
}

TEST(TemporaryFilesTest, NamesFitTheSystemsLimitAndKeepWholeCharacters) {
    const auto repeated = [](const char* character, int times) {
        std::string text = "n";
        for (int i = 0; i < times; ++i) text += character;
        return text + ".xlsx";
    };
    // "é" is two bytes, "😀" four (two UTF-16 units).
    for (const std::string& name : {LongestName(), std::string(300, 'a'), repeated("\xC3\xA9", 120),
                                    repeated("\xF0\x9F\x98\x80", 60)}) {
        const std::string made = Made(fs::path(std::u8string(name.begin(), name.end())), "Ab3dE9");
        SCOPED_TRACE(made);
        EXPECT_TRUE(TemporaryFiles::IsTemporaryName(made));
        EXPECT_EQ(FileSystem::FitName(made, ""), made) << "within the limit";
        const std::string kept = made.substr(1, made.find(".~vendaro-temporary-") - 1);
        EXPECT_EQ(name.substr(0, kept.size()), kept) << "the start of the target's name";
        EXPECT_GT(kept.size(), 100u);
        // Cut before a character: the next byte of the name, if any, begins one.
        if (kept.size() < name.size()) {
            EXPECT_NE(static_cast<unsigned char>(name[kept.size()]) & 0xC0, 0x80);
        }
    }
}

TEST(TemporaryFilesTest, RemoveStaleTakesOnlyOldTemporaryFiles) {
    TemporaryFolder folder;
    const std::chrono::seconds hour(3600);
    for (const std::string& name : {Made(folder / "r.xlsx", "AAAAAA"), Made(folder / "ProductPrice.xlsx", "b9Z0bQ"),
                                    Made(folder / LongestName(), "cCcCcC")}) {
        Age(TestFiles::Write(folder / name, "x"), hour);
    }
    // Too young: another instance may be writing it.
    const std::string young = Made(folder / "young.xlsx", "CCCCCC");
    Age(TestFiles::Write(folder / young, "x"), std::chrono::seconds(30));
    // Look-alikes and the user's own hidden files, however old.
    std::vector<std::string> kept{".458721_Oct.xlsx.Copy01", ".ProductPrice.xlsx.backup", ".cache.sqlite",
                                  ".profile", ".r.xlsx.AAAAAA", "111_x.xlsx", "r.xlsx.~vendaro-temporary-AAAAAA"};
    for (const std::string& name : kept) Age(TestFiles::Write(folder / name, "x"), hour);
    const std::string directory = Made(folder / "dir.xlsx", "DDDDDD");
    fs::create_directory(folder / directory);
    const std::string link = Made(folder / "link.xlsx", "EEEEEE");
    std::error_code noLinks;  // the C++ library makes no symbolic links on Windows
    fs::create_symlink(folder / "111_x.xlsx", folder / link, noLinks);
    const fs::path inSub = folder / "sub" / Made(folder / "r.xlsx", "FFFFFF");
    Age(TestFiles::Write(inSub, "x"), hour);

    EXPECT_TRUE(TemporaryFiles::RemoveStale(folder.Path(), std::chrono::seconds(60)).empty());
    kept.insert(kept.end(), {young, directory, "sub"});
    if (!noLinks) kept.push_back(link);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(folder.Entries(), kept);
    EXPECT_TRUE(fs::exists(inSub));
    EXPECT_TRUE(fs::exists(folder / "111_x.xlsx")) << "a link's target is never touched";
}

// The start-up check reports folders that are missing or are files; the clean-up says nothing of them.
TEST(TemporaryFilesTest, RemoveStaleSaysNothingOfAFolderThatIsNotThere) {
    TemporaryFolder folder;
    TestFiles::Write(folder / "a file", "x");
    EXPECT_TRUE(TemporaryFiles::RemoveStale(folder / "missing", std::chrono::seconds(60)).empty());
    EXPECT_TRUE(TemporaryFiles::RemoveStale(folder / "a file", std::chrono::seconds(60)).empty());
}
