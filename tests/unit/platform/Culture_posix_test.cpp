// The culture of a process that names none: on Linux and macOS, the invariant one.
#include "platform/Culture.h"

#include <gtest/gtest.h>

#include "LocaleVariables.h"

TEST(CultureDeathTest, NoLocaleVariableMeansTheInvariantCulture) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the culture is read once
    EXPECT_EXIT(
        {
            SetLocaleVariables("", "");
            std::exit(Culture::Current().IsInvariant() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
