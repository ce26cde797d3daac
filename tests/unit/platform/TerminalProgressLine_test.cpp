/*
 * Drives TerminalProgressLine through a FakeTerminal that captures every byte written and supplies
 * a width and a clock the test sets by hand, so each test moves time forward itself and checks
 * exactly what was drawn with Take. A drawn line is a carriage return, the text, then erase to end
 * of line; erasing writes the return and the erase alone. The tests cover the redraw throttle,
 * silence while the cursor is not at a line start, cutting to the terminal width, and counts added
 * on other threads that reach the screen only through a Refresh on the line's own thread.
 */
#include "platform/TerminalProgressLine.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Carriage return, then ESC [K: back to column one and clear to the end of the line.
constexpr std::string_view Erase = "\r\x1b[K";

// A terminal that records what is drawn, with a width and a clock the test sets.
struct FakeTerminal {
    std::string Output;
    size_t Columns = 200;
    TerminalProgressLine::Clock::time_point Now{};

    // The lambdas capture this, so the FakeTerminal must outlive any TerminalProgressLine built
    // from them; each test declares the terminal before the line, so the line is destroyed first.
    TerminalProgressLine::Terminal Connect() {
        return {[this](std::string_view bytes) { Output += bytes; }, [this] { return Columns; }, [this] { return Now; }};
    }
    // What was written since the last call.
    std::string Take() { return std::exchange(Output, {}); }
};

// The bytes of one draw; the trailing clear keeps a shorter text from leaving the tail of a longer
// one on screen.
std::string Drawn(std::string_view text) { return "\r" + std::string(text) + "\x1b[K"; }

void CountRows(ProgressLine& line, int rows) {
    for (int i = 0; i < rows; ++i) line.RowDone();
}

TEST(TerminalProgressLine, DrawsANewStepAtOnceAndErasesItOnce) {
    FakeTerminal terminal;
    TerminalProgressLine line(terminal.Connect());
    // A new step is drawn without waiting for the 100 ms throttle, since the clock has not moved.
    line.Begin("Removing duplicate payment records");
    EXPECT_EQ(terminal.Take(), Drawn("Removing duplicate payment records"));
    line.BeginRows("Writing", 0);  // replaces the step in place, without erasing first
    EXPECT_EQ(terminal.Take(), Drawn("Writing: 0 rows"));
    line.Erase();
    line.Erase();
    EXPECT_EQ(terminal.Take(), Erase);
    line.End();
    EXPECT_EQ(terminal.Take(), "") << "a line already erased is not erased again";
}

TEST(TerminalProgressLine, RedrawsNewCountsAtMostTenTimesASecond) {
    FakeTerminal terminal;
    TerminalProgressLine line(terminal.Connect());
    line.BeginRows("Writing", 1000);
    terminal.Take();
    CountRows(line, 640);
    terminal.Now += 99ms;
    // 99 ms after the last draw is still too soon, so the 640 counted rows are not shown yet.
    line.Refresh();
    EXPECT_EQ(terminal.Take(), "") << "within 100 ms of the last draw";
    terminal.Now += 1ms;
    line.RowDone();  // rows counted on the owning thread redraw the line when it is due
    CountRows(line, 63);
    // 704 is 640 + 1 + 63: the single draw shows every row counted by the time it is written.
    EXPECT_EQ(terminal.Take(), Drawn("Writing: 704 of 1000 rows"));
    terminal.Now += 100ms;
    line.Refresh();
    EXPECT_EQ(terminal.Take(), "") << "the same text is not drawn again";
}

TEST(TerminalProgressLine, ComesBackAfterOtherOutputOnlyAtTheStartOfALine) {
    FakeTerminal terminal;
    TerminalProgressLine line(terminal.Connect());
    line.Begin("Joining orders with payments");
    line.Erase();  // the console writes "Enter a date: " ...
    // The cursor is now mid-line after other output; until this is set back to true, neither
    // Refresh nor a new Begin writes anything.
    line.SetCursorAtLineStart(false);
    terminal.Take();
    terminal.Now += 1s;
    line.Refresh();
    line.Begin("Joining orders with payments");
    EXPECT_EQ(terminal.Take(), "") << "drawn over a prompt";
    line.SetCursorAtLineStart(true);
    line.Refresh();
    EXPECT_EQ(terminal.Take(), Drawn("Joining orders with payments"));
}

TEST(TerminalProgressLine, IsCutToOneColumnLessThanTheTerminalWidth) {
    struct Case {
        size_t Columns;
        std::string Label, Shown;
    };
    // At most Columns − 1 characters are shown: 10 columns give 9, 1 gives none, and 0 is taken as
    // 80, giving 79.
    const Case cases[] = {
        {10, "Reading the price list", "Reading t"},
        {6, "Prüfung läuft", "Prüfu"},  // cut between code points, not bytes
        {1, "Saving", ""},
        {0, std::string(100, 'x'), std::string(79, 'x')},  // width not known: 80 columns
    };
    for (const Case& c : cases) {
        FakeTerminal terminal;
        terminal.Columns = c.Columns;
        TerminalProgressLine line(terminal.Connect());
        line.Begin(c.Label);
        EXPECT_EQ(terminal.Take(), Drawn(c.Shown)) << c.Columns << " columns";
    }
}

TEST(TerminalProgressLine, CountsFilesAndRowsOfOtherThreadsAndDrawsOnlyOnItsOwn) {
    FakeTerminal terminal;
    TerminalProgressLine line(terminal.Connect());
    line.BeginFiles("Reading payment statements", 4, 13'260'000);
    terminal.Now += 1s;
    {
        // The jthreads join at the end of this block, so all readers have finished before the
        // first Take; their own Refresh calls wrote nothing, which leaves only BeginFiles' "0 of 4
        // files" draw.
        std::vector<std::jthread> readers;
        for (int rows : {1000, 1, 130, 0}) {
            readers.emplace_back([&line, rows] {
                CountRows(line, rows);
                line.Refresh();
                line.FileDone();  // adds the rows of the last, incomplete batch too
            });
        }
    }
    EXPECT_EQ(terminal.Take(), Drawn("Reading payment statements: 0 of 4 files, 0 rows, largest file 13.3 MB"));
    // Only this Refresh on the line's own thread shows the readers' work: 1000 + 1 + 130 + 0 =
    // 1131 rows and 4 files.
    line.Refresh();
    EXPECT_EQ(terminal.Take(), Drawn("Reading payment statements: 4 of 4 files, 1131 rows, largest file 13.3 MB"));
}

TEST(TerminalProgressLine, CountsOnlyForTheStepUnderWay) {
    FakeTerminal terminal;
    TerminalProgressLine line(terminal.Connect());
    line.BeginRows("First", 0);
    CountRows(line, 10);  // still in this thread's batch when the step changes
    line.BeginRows("Second", 0);
    CountRows(line, 64);
    terminal.Now += 1s;
    line.Refresh();
    // The 10 rows counted for "First" never appear under "Second", which counts from 0 up to
    // exactly 64.
    EXPECT_EQ(terminal.Take(), Drawn("First: 0 rows") + Drawn("Second: 0 rows") + Drawn("Second: 64 rows"));
    line.End();
    // After End, rows and finished files are ignored and Refresh draws nothing, so the only bytes
    // taken are End's erase.
    CountRows(line, 1000);
    line.FileDone();
    terminal.Now += 1s;
    line.Refresh();
    EXPECT_EQ(terminal.Take(), Erase) << "nothing after the step ended";
}

}  // namespace
