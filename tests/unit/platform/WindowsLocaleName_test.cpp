#include "platform/WindowsLocaleName.h"

#include <gtest/gtest.h>

#include "CultureScope.h"

// Each Windows name maps to the ICU name, and that name to the culture with the locale's own
// conventions (the decimal separator shows which data it got).
TEST(WindowsLocaleNameTest, WindowsNamesBecomeTheCulturesOfTheirLocales) {
    struct Case {
        std::string Windows, Icu, Culture, Decimal;
    };
    const Case cases[] = {
        {"de-DE", "de_DE", "de_DE", ","},
        {"en-IN", "en_IN", "en_IN", "."},
        {"sr-Latn-RS", "sr_Latn_RS", "sr_Latn_RS", ","},
        {"zh-CN", "zh_CN", "zh_CN", "."},
        {"es-419", "es_419", "es_419", "."},
        {"ca-ES-valencia", "ca_ES_valencia", "ca_ES_VALENCIA", ","},
        {"de", "de", "de", ","},
        // Sort orders change how Windows sorts, not the locale's conventions.
        {"de-DE_phoneb", "de_DE", "de_DE", ","},
        {"es-ES_tradnl", "es_ES", "es_ES", ","},
        {"zh-TW_radstr", "zh_TW", "zh_TW", "."},
        // The invariant locale, nothing, and names that are no locale names: the invariant culture.
        {"x-IV", "C", "en_US_POSIX", "."},
        {"x-IV_mathan", "C", "en_US_POSIX", "."},
        {"", "", "en_US_POSIX", "."},
        {"_phoneb", "", "en_US_POSIX", "."},
        {"de DE", "", "en_US_POSIX", "."},
        {"de-DE.UTF-8", "", "en_US_POSIX", "."},
        {"de-\xC3\x9C", "", "en_US_POSIX", "."},
    };
    for (const Case& c : cases) {
        const std::string icu = IcuNameOfWindowsLocale(c.Windows);
        EXPECT_EQ(icu, c.Icu) << c.Windows;
        CultureScope scope(icu);
        EXPECT_EQ(Culture::Current().Name(), c.Culture) << c.Windows;
        EXPECT_EQ(Culture::Current().DecimalSeparator(), c.Decimal) << c.Windows;
    }
}
