/*
 * Checks how OutputService lays out the summary table on the console, shortens long status names
 * and formats money in the current culture. Printed sends one PrintTable call into a local
 * BufferedConsole and returns what it captured. Each test sets the culture before printing,
 * because digit grouping and the decimal mark follow it. The expected tables are written out in
 * full, so any change to column widths or separators must update them.
 */
#include <gtest/gtest.h>

#include "services/RowBuilders.h"
#include "platform/BufferedConsole.h"
#include "platform/Culture.h"
#include "services/report/OutputService.h"
#include "platform/Disk.h"

namespace {

std::string Printed(const std::vector<SummaryGroup>& groups, const char* settlement, const char* cost,
                    const char* profit) {
    // The console is made current before printing and reset to null afterwards, because it is a
    // local that is destroyed when this function returns.
    BufferedConsole console("");
    Console::SetCurrent(&console);
    RealDisk disk;
    OutputService(disk).PrintTable(groups, Dec(settlement), Dec(cost), Dec(profit));
    Console::SetCurrent(nullptr);
    return console.Output();
}

// The separator is 116 dashes, the same width as the header; the first test checks that width.
const std::string Separator(116, '-');
const std::string Header =
    "| Live Order Status         |    Total Orders |     Total Settlement |   Total Product Cost |               Profit |";

// The grand total row sums the groups' counts (12 + 3 + 0 = 15) but prints the three totals passed
// in, not the sums of the groups. Here 0.005 rounds to 0.01 and -0.005 to -0.01, and en_IN groups
// 1234567.5 as 12,34,567.50.
TEST(PrintTable, LaysOutGroupsAndGrandTotal) {
    Culture::SetCurrent("en_IN");
    std::vector<SummaryGroup> groups(3);
    groups[0].Status = "Return to origin pending";
    groups[0].Count = 12;
    groups[0].TotalFinalSettlement = Dec("1234567.5");
    groups[0].TotalProductCost = Dec("0.005");
    groups[0].TotalProfit = Dec("-0.005");
    // With no status set, the status cell prints blank.
    groups[1].Count = 3;  // absent status
    groups[2].Status = "Ads Cost";
    groups[2].TotalProfit = Dec("-100");
    const std::string expected =
        Separator + "\n" + Header + "\n" + Separator + "\n" +
        "| Return to...              |              12 |     Rs. 12,34,567.50 |             Rs. 0.01 |            Rs. -0.01 |\n"
        "|                           |               3 |             Rs. 0.00 |             Rs. 0.00 |             Rs. 0.00 |\n"
        "| Ads Cost                  |               0 |             Rs. 0.00 |             Rs. 0.00 |          Rs. -100.00 |\n" +
        Separator + "\n" +
        "| Grand Total               |              15 |         Rs. 1,000.00 |             Rs. 2.00 |            Rs. 42.00 |\n" +
        Separator + "\n";
    EXPECT_EQ(Printed(groups, "1000", "2", "42"), expected);
    EXPECT_EQ(Header.size(), 116u);
}

// With no groups, the header's closing separator is followed straight by the total row's
// separator. An overlong cell widens the row instead of being cut; a two-word status is kept whole
// even when it is long.
TEST(PrintTable, EmptyListAndOverlongValues) {
    Culture::SetCurrent("en_US");
    EXPECT_EQ(Printed({}, "0", "0", "0"),
              Separator + "\n" + Header + "\n" + Separator + "\n" + Separator + "\n" +
                  "| Grand Total               |               0 |             Rs. 0.00 |             Rs. 0.00 |             "
                  "Rs. 0.00 |\n" +
                  Separator + "\n");
    SummaryGroup wide;
    wide.Status = "Extraordinarilylongstatus wordsandmore";
    wide.Count = 1;
    wide.TotalFinalSettlement = Dec("12345678901234.56");
    const std::string printed = Printed({wide}, "0", "0", "0");
    EXPECT_NE(printed.find("| Extraordinarilylongstatus wordsandmore |               1 | Rs. 12,345,678,901,234.56 | "),
              std::string::npos);
}

// Only spaces split words, so "Return\tto origin" counts as two words and is kept. Three or more
// words become the first two joined by one space, followed by "...". Shorter or blank text comes
// back unchanged, inner spaces included.
TEST(ShortenStatus, KeepsTwoWordsAndShortensLonger) {
    RealDisk disk;
    const OutputService output(disk);
    const std::pair<std::string, std::string> cases[] = {
        {"Delivered", "Delivered"},
        {"RTO Complete", "RTO Complete"},
        {"Return to origin", "Return to..."},
        {"  Door Step   Exchange ", "Door Step..."},
        {"  Door  Step   Exchange ", "Door Step..."},
        {" Return  to ", "Return  to"},
        {"Return\tto origin", "Return\tto origin"},
        {"   ", "   "},
        {"", ""},
    };
    for (const auto& [status, shown] : cases) EXPECT_EQ(output.ShortenStatus(status), shown) << status;
}

// The "Rs. " prefix comes before the sign, and de_DE uses a decimal comma.
TEST(FormatMoney, TwoDecimalsRoundedHalfAwayFromZeroInCultureFormat) {
    RealDisk disk;
    const OutputService output(disk);
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"en_US", "1234567.5", "Rs. 1,234,567.50"}, {"en_IN", "1234567.5", "Rs. 12,34,567.50"},
        {"en_US", "-12.3", "Rs. -12.30"},           {"en_US", "2.345", "Rs. 2.35"},
        {"en_US", "-2.345", "Rs. -2.35"},           {"en_US", "2.344", "Rs. 2.34"},
        {"de_DE", "0", "Rs. 0,00"},                 {"en_US", "0.005", "Rs. 0.01"},
    };
    for (const auto& [culture, amount, shown] : cases) {
        Culture::SetCurrent(culture);
        EXPECT_EQ(output.FormatMoney(Dec(amount)), shown) << culture << " " << amount;
    }
}

}  // namespace
