// The base directory as Windows tells it (the module's file name).
#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

fs::path ExecutableFolder() {
    // 32768 wide characters fit the longest extended-length Windows path. The returned length
    // leaves out the terminator, so the wstring holds just the name.
    wchar_t name[32768];
    const DWORD length = GetModuleFileNameW(nullptr, name, 32768);
    return fs::path(std::wstring(name, length)).parent_path();
}

}  // namespace

TEST(FileSystemTest, BaseDirectoryIsTheExecutablesFolderUnlessSet) {
    EXPECT_EQ(FileSystem::BaseDirectory(), ExecutableFolder());
    // Ties the result to the test executable on disk, so ExecutableFolder is not only compared
    // with itself.
    EXPECT_TRUE(fs::exists(FileSystem::BaseDirectory() / "unit_tests.exe"));
    FileSystem::SetBaseDirectory("C:\\elsewhere");
    EXPECT_EQ(FileSystem::BaseDirectory(), fs::path("C:\\elsewhere"));
    // An empty path clears the override, so the executable's folder comes back.
    FileSystem::SetBaseDirectory({});
    EXPECT_EQ(FileSystem::BaseDirectory(), ExecutableFolder());
}
