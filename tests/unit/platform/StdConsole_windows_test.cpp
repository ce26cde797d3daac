// The console is put back as the program found it (code pages, output mode) however the program
// ends: normally, or through abort() (an exception no one caught). The ending runs in a death
// test's child, which shares this process's console. (Ctrl+C and Ctrl+Break cannot be raised for
// one process of a console alone, and wine does not pass them to the others.)
#include "platform/StdConsole.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <exception>

namespace {

// A console whose code pages are not UTF-8, so that changing and restoring them both show.
class StdConsoleRestoreTest : public testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // Run with its output to a pipe, wine gives the process no console and cannot make one.
        if (GetConsoleOutputCP() == 0 && !AllocConsole()) GTEST_SKIP() << "no console to restore";
        inputCodePage_ = GetConsoleCP();
        outputCodePage_ = GetConsoleOutputCP();
        ASSERT_TRUE(SetConsoleCP(437));
        ASSERT_TRUE(SetConsoleOutputCP(850));
    }
    void TearDown() override {
        SetConsoleCP(inputCodePage_);
        SetConsoleOutputCP(outputCodePage_);
    }
    void ExpectFoundState() {
        EXPECT_EQ(GetConsoleCP(), 437u);
        EXPECT_EQ(GetConsoleOutputCP(), 850u);
    }

private:
    UINT inputCodePage_ = 0, outputCodePage_ = 0;
};

TEST_F(StdConsoleRestoreTest, NormalEnd) {
    {
        StdConsole console;
        EXPECT_EQ(GetConsoleCP(), static_cast<UINT>(CP_UTF8));
        EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
    }
    ExpectFoundState();
    EXPECT_EXIT(
        {
            static StdConsole console;
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    ExpectFoundState();
}

TEST_F(StdConsoleRestoreTest, AbortAfterAnUncaughtException) {
    EXPECT_EXIT(
        {
            static StdConsole console;
            std::terminate();
        },
        testing::ExitedWithCode(3), "");
    ExpectFoundState();
}

}  // namespace
