// The names Windows' file calls are given: absolute, normalised and free of the 260-character
// limit; and every file call of the platform layer on a path longer than that.
#include "platform/PathCalls.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/CsvReader.h"
#include "platform/Disk.h"
#include "platform/FileSystem.h"
#include "platform/xlsx/TemporaryFolder.h"

namespace fs = std::filesystem;

TEST(PathCallsTest, SystemPathIsTheAbsoluteLongPathName) {
    wchar_t current[32768];
    const std::wstring folder(current, GetCurrentDirectoryW(32768, current));
    struct Case {
        std::wstring Path, Expected;
    };
    const std::vector<Case> cases = {
        {L"C:\\Sellers\\458721\\a.csv", L"\\\\?\\C:\\Sellers\\458721\\a.csv"},
        {L"C:/Sellers/./x/../458721/a.csv", L"\\\\?\\C:\\Sellers\\458721\\a.csv"},
        {L"\\\\server\\share\\Sellers\\a.csv", L"\\\\?\\UNC\\server\\share\\Sellers\\a.csv"},
        {L"a.csv", L"\\\\?\\" + folder + (folder.ends_with(L'\\') ? L"" : L"\\") + L"a.csv"},
        // Already a long-path or device name: as it is.
        {L"\\\\?\\C:\\Sellers\\a.csv", L"\\\\?\\C:\\Sellers\\a.csv"},
        {L"\\\\.\\CON", L"\\\\.\\CON"},
    };
    for (const Case& c : cases) EXPECT_EQ(PathCalls::SystemPath(c.Path).native(), c.Expected) << fs::path(c.Path).string();
}

// A statement in a folder whose path is longer than MAX_PATH (a OneDrive folder and the
// marketplace's long names): created, written, listed, examined, read and deleted like any other.
TEST(PathCallsTest, EveryFileCallTakesAPathLongerThanMaxPath) {
    TemporaryFolder temporary;
    const fs::path top = temporary / std::string(100, 'a');
    const fs::path folder = top / std::string(100, 'b');
    const fs::path statement = folder / ("458721_SP_ORDER_PAYMENT_" + std::string(60, 'c') + ".xlsx");
    ASSERT_GT(statement.native().size(), static_cast<size_t>(MAX_PATH));
    RealDisk disk;

    EXPECT_TRUE(disk.CreateDirectories(folder));
    EXPECT_TRUE(FileSystem::DirectoryExists(folder));
    WriteAtomically(disk, statement, [&](Disk::File& file) { disk.Write(file, "12345"); });
    const std::vector<FileSystem::FileEntry> listed = disk.ListFiles(folder, ".xlsx");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].Path, statement);
    EXPECT_EQ(listed[0].Size, 5u);
    const std::optional<Disk::Status> status = disk.Stat(statement);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->Size, 5u);
    EXPECT_EQ(FileSystem::FileSize(statement), 5u);
    EXPECT_EQ(disk.ReadFile(statement, 100), "12345");
    EXPECT_EQ(WriteNewFile(disk, statement, [&](Disk::File& file) { disk.Write(file, "6"); }).filename(),
              fs::path("458721_SP_ORDER_PAYMENT_" + std::string(60, 'c') + "_2.xlsx"));

    const fs::path orders = folder / ("Orders_2025-06-01_2025-06-30_" + std::string(40, 'd') + "_458721.csv");
    FileSystem::AppendText(orders, "Sub Order No\r\n");
    FileSystem::AppendText(orders, "1\r\n");
    {
        CsvReader reader(orders);
        ASSERT_TRUE(reader.Read());
        EXPECT_EQ(reader.Fields(), std::vector<std::string>{"Sub Order No"});
    }

    for (const FileSystem::FileEntry& file : FileSystem::ListFiles(folder, "")) disk.DeleteFile(file.Path);
    EXPECT_TRUE(FileSystem::ListFiles(folder, "").empty());
    // The test folder's own clean-up goes through std::filesystem, which stops at MAX_PATH.
    RemoveDirectoryW(PathCalls::SystemPath(folder).c_str());
    RemoveDirectoryW(PathCalls::SystemPath(top).c_str());
}
