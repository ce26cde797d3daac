// The console is put back as the program found it (code pages, output mode, QuickEdit, which is
// off while the program runs) however the program ends: normally, or through abort() (an
// exception no one caught). The ending runs in a death
// test's child, which shares this process's console. (Ctrl+C and Ctrl+Break cannot be raised for
// one process of a console alone, and wine does not pass them to the others.)
#include "platform/StdConsole.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <exception>
#include <string_view>
#include <vector>

namespace {

constexpr DWORD QuickEdit = ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS;

DWORD InputMode() {
    DWORD mode = 0;
    GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode);
    return mode;
}

// A console whose code pages are not UTF-8 and whose QuickEdit is on, as a new console's is, so
// that changing and restoring them both show.
class StdConsoleRestoreTest : public testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // Run with its output to a pipe, wine gives the process no console and cannot make one.
        if (GetConsoleOutputCP() == 0 && !AllocConsole()) GTEST_SKIP() << "no console to restore";
        inputCodePage_ = GetConsoleCP();
        outputCodePage_ = GetConsoleOutputCP();
        inputMode_ = InputMode();
        ASSERT_TRUE(SetConsoleCP(437));
        ASSERT_TRUE(SetConsoleOutputCP(850));
        ASSERT_TRUE(SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), inputMode_ | QuickEdit));
    }
    void TearDown() override {
        SetConsoleCP(inputCodePage_);
        SetConsoleOutputCP(outputCodePage_);
        SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), inputMode_);
    }
    void ExpectFoundState() {
        EXPECT_EQ(GetConsoleCP(), 437u);
        EXPECT_EQ(GetConsoleOutputCP(), 850u);
        EXPECT_EQ(InputMode(), inputMode_ | QuickEdit);
    }

private:
    UINT inputCodePage_ = 0, outputCodePage_ = 0;
    DWORD inputMode_ = 0;
};

TEST_F(StdConsoleRestoreTest, NormalEnd) {
    {
        StdConsole console;
        EXPECT_EQ(GetConsoleCP(), static_cast<UINT>(CP_UTF8));
        EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
        EXPECT_EQ(InputMode() & QuickEdit, static_cast<DWORD>(ENABLE_EXTENDED_FLAGS));  // QuickEdit off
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

namespace {

// Puts key presses into the console's input, as if typed.
void Type(std::wstring_view keys) {
    std::vector<INPUT_RECORD> records;
    for (const wchar_t key : keys) {
        INPUT_RECORD record{};
        record.EventType = KEY_EVENT;
        record.Event.KeyEvent.bKeyDown = TRUE;
        record.Event.KeyEvent.wRepeatCount = 1;
        record.Event.KeyEvent.wVirtualKeyCode = key == L'\r' ? VK_RETURN : 0;
        record.Event.KeyEvent.uChar.UnicodeChar = key;
        records.push_back(record);
    }
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), records.data(), static_cast<DWORD>(records.size()),
                                   &written));
}

// Typed lines arrive as UTF-8 whatever the code page, and a key wait takes Enter alone.
TEST(StdConsoleInputTest, LinesAndKeysFromTheConsole) {
    DWORD mode = 0;
    if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) GTEST_SKIP() << "standard input is no console";
    StdConsole console;
    Type(L"Gr\u00FC\u00DFe \u20AC \U0001F600\r");
    EXPECT_EQ(console.ReadLine(), "Gr\u00FC\u00DFe \u20AC \U0001F600");
    Type(L"\r");
    console.WaitForKey();
    EXPECT_EQ(InputMode() & ENABLE_QUICK_EDIT_MODE, 0u);  // a key wait leaves QuickEdit off
    Type(L"\x1A\r");  // Ctrl+Z at a line's start: the end of input
    EXPECT_EQ(console.ReadLine(), std::nullopt);
}

}  // namespace
