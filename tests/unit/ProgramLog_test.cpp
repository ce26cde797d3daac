/*
 * Tests the error log under Auth/log.txt and the program's top-level handling of errors. Each
 * entry is a time stamp, the context in brackets, the exception's type name and message, then two
 * empty lines. Whole-file patterns are used, so any extra text fails a test. The menu tests drive
 * Program::Main through a buffered console that supplies the input and records the output,
 * installed by ConsoleScope for one test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Program.h"
#include "LogPattern.h"
#include "TestFiles.h"
#include "platform/xlsx/TemporaryFolder.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/BufferedConsole.h"

namespace fs = std::filesystem;

namespace {

class ProgramLogTest : public testing::Test {
protected:
    // Only the base directory is set here; tests that need a console install one with
    // ConsoleScope.
    ProgramLogTest() { FileSystem::SetBaseDirectory(base_.Path()); }
    ~ProgramLogTest() override { FileSystem::SetBaseDirectory({}); }

    std::string Log() const { return TestFiles::Read(base_ / "Auth" / "log.txt"); }

    TemporaryFolder base_;
};

}  // namespace

TEST_F(ProgramLogTest, EntriesAreAppendedWithTypeNameMessageAndEmptyStackTrace) {
    // The UTF-8 bytes of é must reach the log unchanged, and the pattern matches them as code
    // point E9. A message with a line break stays as written. A filesystem_error's text only has
    // to contain its message.
    Program::LogException(IOException("Caf\xC3\xA9 file is locked"), "Main");
    Program::LogException(std::runtime_error("two\nlines"), "ValidateInputFiles");
    Program::LogException(fs::filesystem_error("gone", std::make_error_code(std::errc::io_error)), "ExtractId");
    EXPECT_TRUE(LogPattern::MatchesWhole(
        Log(), LogPattern::Stamp + R"(\[Main\] IOException: Caf\x{E9} file is locked\n\n\n)" +
                   LogPattern::Stamp + R"(\[ValidateInputFiles\] runtime_error: two\nlines\n\n\n)" +
                   LogPattern::Stamp + R"(\[ExtractId\] filesystem_error: [^\n]*gone[^\n]*\n\n\n)"))
        << Log();
}

TEST_F(ProgramLogTest, UnwritableLogIsReportedOnStandardErrorOnly) {
    // A file named Auth blocks the log folder. The entry then goes to standard error with a note,
    // and no exception leaves LogException.
    TestFiles::Write(base_ / "Auth", "a file where the folder should be");
    testing::internal::CaptureStderr();
    Program::LogException(InvalidDataException("damaged"), "Main");
    std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("Could not write the error log"), std::string::npos) << reported;
    EXPECT_NE(reported.find("[Main] InvalidDataException: damaged"), std::string::npos) << reported;
}

namespace {

// A console whose line reads fail, standing in for any error that escapes the menu.
class FailingConsole : public BufferedConsole {
public:
    using BufferedConsole::BufferedConsole;
    // Every line read throws, so the first menu prompt fails.
    std::optional<std::string> ReadLine() override { throw IOException("The console is gone."); }
};

// Installs a console for one test.
class ConsoleScope {
public:
    explicit ConsoleScope(Console& console) { Console::SetCurrent(&console); }
    // Resets the current console so no later test writes to one that is gone.
    ~ConsoleScope() { Console::SetCurrent(nullptr); }
};

// The menu as printed each time it is shown, ending at the prompt without a line break.
const std::string Menu =
    "=== VendaroCalculator ===\n1. Compute profit\n2. Update Product Price List\n3. Exit\nSelect an option: ";

}  // namespace

// With matching input files, validation succeeds and the menu's read throws. Main shows the
// message, takes one key and returns 0. Of the input k1 only k is echoed. The failure is logged
// under Main.
TEST_F(ProgramLogTest, ErrorEscapingTheMenuIsLoggedShownAndEndsAfterOneKey) {
    TestFiles::Write(base_ / "Input/Order Files/Orders_5.csv", "");
    TestFiles::Write(base_ / "Input/Payment Files/5_pay.xlsx", "");
    FailingConsole console("k1");
    ConsoleScope scope(console);
    EXPECT_EQ(Program::Main({}), 0);
    EXPECT_EQ(console.Output(), "Input files validated successfully.\n" + Menu +
                                    "An unexpected error occurred: The console is gone.\n\nPress any key to exit.\nk");
    EXPECT_TRUE(LogPattern::MatchesWhole(Log(), LogPattern::Stamp + R"(\[Main\] IOException: The console is gone\.\n\n\n)")) << Log();
}

TEST_F(ProgramLogTest, ScreenIsClearedOnlyAfterTheContinueKey) {
    TestFiles::Write(base_ / "Input/Order Files/Orders_5.csv", "");
    TestFiles::Write(base_ / "Input/Payment Files/5_pay.xlsx", "");
    // The second argument is the text written for a screen clear, so the output shows where each
    // clear happens.
    BufferedConsole console("x\nab", "<clear>");
    ConsoleScope scope(console);
    // End of input at the menu is an invalid option; end of input at its key wait ends the program.
    EXPECT_THROW(Program::Main({}), BufferedConsole::ProgramEnded);
    const std::string pause = "\n\nPress any key to continue...\n";
    const std::string invalid = "Invalid option. Press any key to try again.\n";
    // Trace of the input x then ab: the screen clears before the first menu, and the line x is an
    // invalid option whose key wait takes a. The pause then takes b, after which the screen clears
    // and the menu shows again. Reading the next line meets end of input, which is again invalid,
    // and the key wait that follows throws ProgramEnded.
    EXPECT_EQ(console.Output(), "Input files validated successfully.\n<clear>" + Menu + invalid + "a" + pause + "b" +
                                    "<clear>" + Menu + invalid);
    // Ending this way leaves no log.
    EXPECT_FALSE(fs::exists(base_ / "Auth"));
}
