/*
 * Drives ProfitCalculationService::PromptDate with typed lines through a BufferedConsole under
 * several cultures. Each case checks the date returned and the exact prompts and error lines
 * written.
 */
#include <gtest/gtest.h>

#include "services/RowBuilders.h"
#include "platform/Culture.h"
#include "platform/BufferedConsole.h"
#include "services/operations/ProfitCalculationService.h"
#include "platform/Disk.h"

namespace {

struct PromptCase {
    const char* Culture;
    const char* Input;
    DateTime Expected;
    int Retries;
};

TEST(PromptDate, AsksAgainUntilADateIsTypedAndDropsTheTime) {
    // yyyy-MM-dd is accepted in every culture, padding included. Other forms are read by the
    // culture: day first for en_IN, month first for en_US, with any time dropped. Each bad line
    // costs one retry.
    const PromptCase cases[] = {
        {"C", " 2025-03-10 \n", At(2025, 3, 10), 0},
        {"de_DE", "2025-03-10\n", At(2025, 3, 10), 0},
        {"C", "2025-02-30\nnext week\n\n2025-02-28\n", At(2025, 2, 28), 3},
        {"en_IN", "10/03/2025 18:30\n", At(2025, 3, 10), 0},
        {"en_US", "10/03/2025\n", At(2025, 10, 3), 0},
    };
    RealDisk disk;
    for (const PromptCase& c : cases) {
        Culture::SetCurrent(c.Culture);
        BufferedConsole console(c.Input);
        Console::SetCurrent(&console);
        const DateTime date = ProfitCalculationService(disk).PromptDate("Date: ");
        // Cleared before the loop's console goes out of scope, so no pointer to it remains
        // current.
        Console::SetCurrent(nullptr);
        EXPECT_EQ(date, c.Expected) << c.Input;
        std::string expected;
        // Typed input is not echoed, so the output is one prompt and message per rejected line,
        // then the final prompt.
        for (int i = 0; i < c.Retries; ++i) expected += "Date: Invalid date format. Please use yyyy-MM-dd.\n";
        EXPECT_EQ(console.Output(), expected + "Date: ") << c.Input;
    }
}

}  // namespace
