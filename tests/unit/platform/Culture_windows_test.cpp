// The culture of a process that names none in the locale variables: on Windows, that of the
// user's Windows locale.
#include "platform/Culture.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

#include "CultureScope.h"
#include "LocaleVariables.h"
#include "platform/WindowsLocaleName.h"

TEST(CultureDeathTest, NoLocaleVariableMeansTheUsersWindowsLocale) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the culture is read once
    wchar_t windowsName[LOCALE_NAME_MAX_LENGTH] = {};
    ASSERT_GT(GetUserDefaultLocaleName(windowsName, LOCALE_NAME_MAX_LENGTH), 0);
    std::string expected;
    {
        CultureScope scope(IcuNameOfWindowsLocale(std::string(windowsName, windowsName + wcslen(windowsName))));
        expected = Culture::Current().Name();
    }
    std::printf("the user's Windows locale: %ls, its culture: %s\n", windowsName, expected.c_str());
    EXPECT_EXIT(
        {
            SetLocaleVariables("", "");
            std::exit(Culture::Current().Name() == expected ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
