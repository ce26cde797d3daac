// The base directory as Linux tells it (/proc/self/exe), and listings around symbolic links.
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "platform/Error.h"
#include "platform/xlsx/TemporaryFolder.h"

namespace fs = std::filesystem;

TEST(FileSystemTest, BaseDirectoryIsTheExecutablesFolderUnlessSet) {
    EXPECT_EQ(FileSystem::BaseDirectory(), fs::read_symlink("/proc/self/exe").parent_path());
    FileSystem::SetBaseDirectory("/tmp/elsewhere");
    EXPECT_EQ(FileSystem::BaseDirectory(), fs::path("/tmp/elsewhere"));
    FileSystem::SetBaseDirectory({});
    EXPECT_EQ(FileSystem::BaseDirectory(), fs::read_symlink("/proc/self/exe").parent_path());
}

// An entry that is there but whose status cannot be read (here a loop of links) stops the listing
// with its name, rather than leaving out what it may hold; a link to nothing holds nothing.
TEST(FileSystemTest, ListFilesNamesAnEntryItCannotExamine) {
    TemporaryFolder folder;
    TestFiles::Write(folder / "111_a.xlsx", "x");
    fs::create_symlink(folder / "missing.xlsx", folder / "dangling.xlsx");
    ASSERT_EQ(FileSystem::ListFiles(folder.Path(), ".xlsx").size(), 1u);
    fs::create_symlink(folder / "111_loop.xlsx", folder / "111_loop.xlsx");
    try {
        FileSystem::ListFiles(folder.Path(), ".xlsx");
        FAIL() << "an entry that cannot be examined was left out";
    } catch (const IOException& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot read the file '" + (folder / "111_loop.xlsx").string() + "': Too many levels of symbolic links");
    }
}
