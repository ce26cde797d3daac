/*
 * Tests CommandLine::Parse on argument lists without the program name: which command is chosen,
 * how option values land in optional fields, the help and version texts, and the exact UsageError
 * message for each kind of bad line. Values follow their option either as the next argument or
 * after "=".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

using Command = CommandLine::Command;

TEST(CommandLineTest, NoArgumentsIsTheMenu) { EXPECT_EQ(CommandLine::Parse({}).Chosen, Command::Menu); }

TEST(CommandLineTest, ComputeTakesItsDatesFolderAndSummary) {
    // Uses both value forms and a folder given as UTF-8 bytes.
    const CommandLine line = CommandLine::Parse(
        {"compute", "--from", "2025-06-30", "--to=2025-04-01", "--folder", "sellers/Caf\xC3\xA9", "--summary", "s.json"});
    EXPECT_EQ(line.Chosen, Command::Compute);
    // Parse keeps a From later than To as given.
    EXPECT_EQ(line.From->ToIsoDate(), "2025-06-30");  // swapped by the run, as in the menu
    EXPECT_EQ(line.To->ToIsoDate(), "2025-04-01");
    // Compared as UTF-8, so the check holds whatever the path's native encoding is.
    EXPECT_TRUE(line.Folder->u8string() == u8"sellers/Caf\u00e9");
    EXPECT_EQ(line.Summary->string(), "s.json");
}

TEST(CommandLineTest, UpdatePricesTakesOnlyTheFolder) {
    const CommandLine line = CommandLine::Parse({"update-prices", "--folder", "x"});
    EXPECT_EQ(line.Chosen, Command::UpdatePrices);
    EXPECT_EQ(line.Folder->string(), "x");
    EXPECT_FALSE(line.From);
    // Without --folder the folder stays empty.
    EXPECT_EQ(CommandLine::Parse({"update-prices"}).Folder, std::nullopt);
}

TEST(CommandLineTest, HelpAndVersion) {
    EXPECT_EQ(CommandLine::Parse({"--help"}).Chosen, Command::Help);
    // --help after a command still chooses Help.
    EXPECT_EQ(CommandLine::Parse({"compute", "--help"}).Chosen, Command::Help);
    EXPECT_EQ(CommandLine::Parse({"--version"}).Chosen, Command::Version);
    EXPECT_TRUE(CommandLine::Version().starts_with("VendaroCalculator "));
    // Something must follow the name.
    EXPECT_GT(CommandLine::Version().size(), std::string("VendaroCalculator ").size());
    const std::string help = CommandLine::Help();
    // The help text must mention each of these.
    for (const char* part : {"compute", "update-prices", "--folder", "--summary", "Exit status", "Example"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

// Each case must throw a UsageError with exactly this message; "2025-02-30" has the right form but
// is no real date, and "--from=" counts as giving no value.
TEST(CommandLineTest, UsageErrorsSayWhatIsWrong) {
    const struct {
        std::vector<std::string> Arguments;
        std::string Message;
    } cases[] = {
        {{"calculate"}, "unknown command 'calculate'"},
        {{"--folder", "x"}, "unknown command '--folder'"},
        {{"compute", "--to", "2025-06-30"}, "compute needs --from yyyy-MM-dd"},
        {{"compute", "--from", "2025-06-01"}, "compute needs --to yyyy-MM-dd"},
        {{"compute", "--from", "2025-6-1", "--to", "2025-06-30"},
         "option --from: '2025-6-1' is not a date of the form yyyy-MM-dd"},
        {{"compute", "--from", "2025-02-30", "--to", "2025-06-30"},
         "option --from: '2025-02-30' is not a date of the form yyyy-MM-dd"},
        {{"compute", "--from", "2025-06-01", "--to"}, "option --to needs a value"},
        {{"compute", "--from=", "--to", "2025-06-30"}, "option --from needs a value"},
        {{"compute", "--from", "2025-06-01", "--to", "2025-06-30", "--from", "2025-06-02"},
         "option --from is given twice"},
        {{"compute", "--from", "2025-06-01", "--to", "2025-06-30", "--days", "3"}, "unknown option '--days' for compute"},
        {{"update-prices", "--from", "2025-06-01"}, "unknown option '--from' for update-prices"},
        {{"update-prices", "extra"}, "unknown option 'extra' for update-prices"},
        {{"--version", "compute"}, "--version takes no other argument"},
    };
    for (const auto& c : cases) {
        try {
            CommandLine::Parse(c.Arguments);
            // ADD_FAILURE lets the loop go on with the remaining cases.
            ADD_FAILURE() << "no usage error for " << testing::PrintToString(c.Arguments);
        } catch (const UsageError& error) {
            EXPECT_EQ(error.what(), c.Message);
        }
    }
}

}  // namespace
