#pragma once
// The fixture of tests whose outcome rests on the user's rights, such as a read-only file that must
// not be replaced. Root may write any file, so ctest runs the suites named "...PermissionsTest" as
// an unprivileged user (tests/as-test-user), apart from the other tests, and fails that run when
// one of them skips. Here they skip only where permissions do not bite.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string_view>

#include "TestFiles.h"
#include "platform/xlsx/TemporaryFolder.h"

class PermissionsTest : public testing::Test {
protected:
    void SetUp() override {
        const std::string_view suite = testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        ASSERT_TRUE(suite.ends_with("PermissionsTest")) << suite << ": only suites so named run as an unprivileged user";
        TemporaryFolder folder;
        const std::filesystem::path probe = TestFiles::Write(folder / "probe", "");
        std::filesystem::permissions(probe, std::filesystem::perms::owner_read);
        if (std::ofstream(probe, std::ios::app)) GTEST_SKIP() << "permissions do not bite for this user (root)";
    }
};
