/*
 * Tests how the program picks a seller number from the input folders, which messages it gives when
 * files are missing or no pair matches, and how validation reports and logs failures. Each test
 * builds a fresh temporary base folder, points FileSystem at it and installs a buffered console.
 * The fixture resets both in its destructor. Outcome folds the extraction's result and its error
 * message into one string, so table-driven cases can compare either.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Program.h"
#include "LogPattern.h"
#include "TestFiles.h"
#include "platform/xlsx/TemporaryFolder.h"
#include "platform/Disk.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/BufferedConsole.h"

namespace fs = std::filesystem;

namespace {

class InputFilesCheckTest : public testing::Test {
protected:
    // The base directory is set before any program code runs, so paths such as Input/Order Files
    // resolve inside the temporary folder. The console is built with an empty string.
    InputFilesCheckTest() : console_("") {
        FileSystem::SetBaseDirectory(base_.Path());
        Console::SetCurrent(&console_);
    }
    // Both globals are reset before the members are destroyed, so no later test is left pointing
    // at this fixture's console or base.
    ~InputFilesCheckTest() override {
        Console::SetCurrent(nullptr);
        FileSystem::SetBaseDirectory({});
    }

    // Each file gets one byte of content. These tests vary only the names.
    void AddFiles(const std::string& folder, const std::vector<std::string>& names) {
        for (const std::string& name : names) TestFiles::Write(base_.Path() / "Input" / folder / name, "x");
    }

    // The seller number, or the message of the error.
    std::string Outcome() {
        try {
            return Program::ExtractInputFiles(disk_, true);
        } catch (const std::exception& error) {
            return error.what();
        }
    }

    TemporaryFolder base_;
    BufferedConsole console_;
    RealDisk disk_;
};

}  // namespace

TEST_F(InputFilesCheckTest, FirstCommonSellerNumberInPaymentsListingOrder) {
    struct Case {
        std::vector<std::string> Payments;
        std::vector<std::string> Orders;
        std::string Outcome;
    };
    const std::string noMatch = "No match found between order and payment files.";
    // Each case lists payment and order file names and the expected seller number or error text. A
    // payment name needs digits and an underscore. An order name needs Orders_ with the number
    // last before the extension, optionally followed by suffixes like " (1)". Extension case is
    // ignored, and numbers compare as text, so 0123 does not match 123. The second case gives 111
    // because it comes first in the payments list, even though Orders_222 is listed first.
    const Case cases[] = {
        {{"111_a.xlsx", "222_b.xlsx"}, {"Orders_222.csv"}, "222"},
        {{"111_a.xlsx", "222_b.xlsx"}, {"Orders_222.csv", "Orders_111.csv"}, "111"},
        // Listing order is ordinal by name, not numeric.
        {{"222_a.xlsx", "1111_b.xlsx"}, {"Orders_222.csv", "Orders_1111.csv"}, "1111"},
        {{"123456_SP_ORDER_PAYMENT_2024-01.xlsx"}, {"Orders_2024-01-01_2024-01-31_123456.csv"}, "123456"},
        {{"123456_x.xlsx"}, {"Orders_123456 (1).csv"}, "123456"},
        {{"123456_x.xlsx"}, {"Orders_123456(1) (2).csv"}, "123456"},
        {{"5_x.XLSX"}, {"Orders_5.CSV"}, "5"},
        {{"123456_x.xlsx"}, {"Orders_123456 copy.csv"}, noMatch},
        {{"Payments_123456.xlsx"}, {"Orders_123456.csv"}, noMatch},
        {{"0123_x.xlsx"}, {"Orders_123.csv"}, noMatch},
        {{"123456.xlsx"}, {"Orders_123456.csv"}, noMatch},
        {{"x.xlsx"}, {"orders.csv"}, noMatch},
    };
    for (const Case& c : cases) {
        // The Input folder is cleared between cases so that files of one case cannot make a match
        // in the next.
        fs::remove_all(base_ / "Input");
        AddFiles("Payment Files", c.Payments);
        AddFiles("Order Files", c.Orders);
        // The streamed names identify a failing case in the output.
        EXPECT_EQ(Outcome(), c.Outcome) << c.Payments[0] << " / " << c.Orders[0];
    }
    // None of these failures creates the Auth folder.
    EXPECT_FALSE(fs::exists(base_ / "Auth")) << "the failures are logged by the caller, not here";
}

TEST_F(InputFilesCheckTest, MissingOrdersFailBeforeArchivesAreTouched) {
    TestFiles::Write(base_ / "Input/Payment Files/111_a.zip", "not looked at");
    EXPECT_EQ(Outcome(), "No order files found in Input/Order Files directory.");
    // The only output is the notice that the missing folder was created.
    EXPECT_EQ(console_.Output(), "Created directory: " + (base_ / "Input" / "Order Files").string() + "\n");
    EXPECT_TRUE(fs::exists(base_ / "Input/Payment Files/111_a.zip"));

    AddFiles("Order Files", {"Orders_111.csv"});
    AddFiles("Payment Files", {"111_notes.txt", "111_old.xls"});
    // EXPECT_THROW checks the type. The inner catch checks the message and rethrows, so the type
    // check still sees the exception.
    EXPECT_THROW(
        {
            try {
                Program::ExtractInputFiles(disk_, false);
            } catch (const InvalidOperationException& error) {
                EXPECT_STREQ(error.what(), "No payment files found in Input/Payment Files directory.");
                throw;
            }
        },
        InvalidOperationException);
}

// A regular file where the Order Files folder should be makes the listing fail with an
// IOException. ValidateInputFiles returns false and prints the replacement message. The log then
// holds two entries: the IOException under ExtractId, then the replacement under
// ValidateInputFiles, each followed by two empty lines.
TEST_F(InputFilesCheckTest, UnexpectedFailureIsLoggedTwiceAndReplaced) {
    TestFiles::Write(base_ / "Input/Order Files", "a file where the folder should be");
    EXPECT_FALSE(Program::ValidateInputFiles(disk_));
    EXPECT_EQ(console_.Output(), "Error validating input files: Failed to extract ID from input files.\n");
    std::string log = TestFiles::Read(base_ / "Auth" / "log.txt");
    EXPECT_TRUE(LogPattern::MatchesWhole(
        log, LogPattern::Stamp + R"(\[ExtractId\] IOException: [^\n]*Order Files[^\n]*\n\n\n)" + LogPattern::Stamp +
                 R"(\[ValidateInputFiles\] Error: Failed to extract ID from input files\.\n\n\n)"))
        << log;

    // Called directly, the extraction throws an Error whose Cause still holds the IOException.
    try {
        Program::ExtractInputFiles(disk_, true);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_THROW(std::rethrow_exception(error.Cause), IOException);
    }
}

// A matching pair gives the success line and creates no Auth folder.
TEST_F(InputFilesCheckTest, SuccessIsReportedAndNothingLogged) {
    AddFiles("Order Files", {"Orders_7.csv"});
    AddFiles("Payment Files", {"7_a.xlsx"});
    EXPECT_TRUE(Program::ValidateInputFiles(disk_));
    EXPECT_EQ(console_.Output(), "Input files validated successfully.\n");
    EXPECT_FALSE(fs::exists(base_ / "Auth"));
}
