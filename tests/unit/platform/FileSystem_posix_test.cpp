// The base directory as Linux tells it (/proc/self/exe).
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(FileSystemTest, BaseDirectoryIsTheExecutablesFolderUnlessSet) {
    EXPECT_EQ(FileSystem::BaseDirectory(), fs::read_symlink("/proc/self/exe").parent_path());
    FileSystem::SetBaseDirectory("/tmp/elsewhere");
    EXPECT_EQ(FileSystem::BaseDirectory(), fs::path("/tmp/elsewhere"));
    FileSystem::SetBaseDirectory({});
    EXPECT_EQ(FileSystem::BaseDirectory(), fs::read_symlink("/proc/self/exe").parent_path());
}
