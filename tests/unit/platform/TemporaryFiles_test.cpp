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

}  // namespace

TEST(TemporaryFilesTest, RecognisesExactlyTheNamesTheWriterMakes) {
    TemporaryFolder folder;
    // What the writer really creates from the template.
    std::string made = (folder / TemporaryFiles::NameTemplate(folder / "111_x.xlsx")).string();
    const int fd = ::mkstemp(made.data());
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(TemporaryFiles::IsTemporaryName(fs::path(made).filename().string())) << made;
    EXPECT_TRUE(TemporaryFiles::IsTemporaryName(".ProductPrice.xlsx.a9Z0bQ"));
    EXPECT_TRUE(TemporaryFiles::IsTemporaryName(".x.XLSX.Ab3dE9"));

    for (const char* lookAlike : {".bashrc", ".config.backup", ".notes.txt.Ab3dE9", "x.xlsx.Ab3dE9", "..xlsx.Ab3dE9",
                                  ".x.xlsx.Ab3dE", ".x.xlsx.Ab3dE99", ".x.xlsx.Ab3-E9", ".x.xlsxAb3dE9", ".x.xlsx",
                                  "._x.xlsx", ".~lock.x.xlsx#", "~$x.xlsx", ""}) {
        EXPECT_FALSE(TemporaryFiles::IsTemporaryName(lookAlike)) << lookAlike;
    }
}

TEST(TemporaryFilesTest, RemoveStaleTakesOnlyOldTemporaryFiles) {
    TemporaryFolder folder;
    const std::chrono::seconds hour(3600);
    for (const char* name : {".r.xlsx.AAAAAA", ".ProductPrice.xlsx.b9Z0bQ"}) Age(TestFiles::Write(folder / name, "x"), hour);
    // Too young: another instance may be writing it.
    Age(TestFiles::Write(folder / ".young.xlsx.CCCCCC", "x"), std::chrono::seconds(30));
    // Look-alikes and the user's own hidden files, however old.
    for (const char* name : {".profile", ".cache.sqlite", "r.xlsx.AAAAAA", ".r.xlsx.AAAAA", "111_x.xlsx"}) {
        Age(TestFiles::Write(folder / name, "x"), hour);
    }
    fs::create_directory(folder / ".dir.xlsx.DDDDDD");
    std::error_code noLinks;  // the C++ library makes no symbolic links on Windows
    fs::create_symlink(folder / "111_x.xlsx", folder / ".link.xlsx.EEEEEE", noLinks);
    TestFiles::Write(folder / "sub" / ".r.xlsx.FFFFFF", "x");
    Age(folder / "sub" / ".r.xlsx.FFFFFF", hour);

    EXPECT_TRUE(TemporaryFiles::RemoveStale(folder.Path(), std::chrono::seconds(60)).empty());
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.Path())) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> kept{".cache.sqlite", ".dir.xlsx.DDDDDD", ".link.xlsx.EEEEEE", ".profile",
                                  ".r.xlsx.AAAAA", ".young.xlsx.CCCCCC", "111_x.xlsx", "r.xlsx.AAAAAA", "sub"};
    if (noLinks) std::erase(kept, ".link.xlsx.EEEEEE");
    EXPECT_EQ(left, kept);
    EXPECT_TRUE(fs::exists(folder / "sub" / ".r.xlsx.FFFFFF"));
    EXPECT_TRUE(fs::exists(folder / "111_x.xlsx")) << "a link's target is never touched";

    EXPECT_TRUE(TemporaryFiles::RemoveStale(folder / "missing", std::chrono::seconds(60)).empty());
}
