// The culture of a process that names none in the locale variables: on Windows, that of the
// user's Windows locale (with the formats the user changed, which test_region_settings.py shows).
#include "platform/Culture.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

#include "LocaleVariables.h"
#include "platform/WindowsLocaleName.h"

TEST(CultureDeathTest, NoLocaleVariableMeansTheUsersWindowsLocale) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the culture is read once
    wchar_t windowsName[LOCALE_NAME_MAX_LENGTH] = {};
    ASSERT_GT(GetUserDefaultLocaleName(windowsName, LOCALE_NAME_MAX_LENGTH), 0);
    const std::string icuName = IcuNameOfWindowsLocale(std::string(windowsName, windowsName + wcslen(windowsName)));
    std::printf("the user's Windows locale: %ls (%s)\n", windowsName, icuName.c_str());
    EXPECT_EXIT(
        {
            SetLocaleVariables("", "");
            const Culture& current = Culture::Current();
            Culture::SetCurrent(icuName);  // the name as the culture spells it
            std::exit(current.Name() == Culture::Current().Name() && !icuName.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
