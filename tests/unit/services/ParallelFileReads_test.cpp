/*
 * Checks that ReadFilesInParallel returns rows and console lines in file order even when early
 * files finish last, and that it stops the output at a file that throws. The reader writes through
 * Console::Current() from worker threads. The fixture makes a ScriptedConsole the current console
 * and has it report to a RecordingProgressLine, so the tests can check the step texts and the file
 * and row counts as well as the output.
 */
#include "services/ParallelFileReads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "RecordingProgressLine.h"

namespace {

std::vector<FileSystem::FileEntry> Files(int count) {
    std::vector<FileSystem::FileEntry> files;
    for (int i = 0; i < count; ++i) {
        // Sizes are 100 plus the index, so the largest of Files(4) is 103 bytes, the figure in the
        // expected step text.
        files.push_back({"dir/f" + std::to_string(i), "f" + std::to_string(i), 100u + static_cast<uint64_t>(i), {}});
    }
    return files;
}

// Each file's rows are its index repeated index + 1 times; reading writes two lines, with a pause
// between them in the first files so that later files finish first.
std::vector<int> ReadNumbered(const std::string& path) {
    // The index is the path's last character, so this handles at most ten files; Files(7) gives f0
    // to f6.
    const int index = std::stoi(path.substr(path.size() - 1));
    Console::Current().WriteLine("start " + std::to_string(index));
    // Pauses of 60, 40 and 20 ms for f0, f1 and f2 let f3 finish before them.
    if (index < 3) std::this_thread::sleep_for(std::chrono::milliseconds(20 * (3 - index)));
    if (index == 4) throw std::runtime_error("file 4 is damaged");
    Console::Current().WriteLine("end " + std::to_string(index));
    for (int row = 0; row <= index; ++row) Console::Current().Progress().RowDone();
    return std::vector<int>(static_cast<size_t>(index + 1), index);
}

struct ParallelFileReadsTest : testing::Test {
    ScriptedConsole console{""};
    RecordingProgressLine progress;
    void SetUp() override {
        console.ReportProgressTo(progress);
        Console::SetCurrent(&console);
    }
    void TearDown() override { Console::SetCurrent(nullptr); }
};

TEST_F(ParallelFileReadsTest, ShowsMessagesAndKeepsRowsInFileOrder) {
    const std::vector<int> rows = ReadFilesInParallel<int>(Files(4), "Reading ", "Reading numbers", ReadNumbered);
    // Index i gives i + 1 rows: 1 + 2 + 3 + 4 = 10 rows, in file order.
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 1, 2, 2, 2, 3, 3, 3, 3}));
    EXPECT_EQ(console.Output(),
              "Reading f0\nstart 0\nend 0\nReading f1\nstart 1\nend 1\n"
              "Reading f2\nstart 2\nend 2\nReading f3\nstart 3\nend 3\n");
}

TEST_F(ParallelFileReadsTest, EveryThreadCountsOnTheStatusLineOfTheConsoleThatShowsTheFiles) {
    ReadFilesInParallel<int>(Files(4), "Reading ", "Reading numbers", ReadNumbered);
    EXPECT_EQ(progress.Steps, (std::vector<std::string>{"Reading numbers (4 files, largest 103 bytes)", "end"}));
    EXPECT_EQ(progress.Files, 4);
    EXPECT_EQ(progress.Rows, 10);
}

TEST_F(ParallelFileReadsTest, AFailureShowsNothingOfLaterFiles) {
    try {
        ReadFilesInParallel<int>(Files(7), "Reading ", "Reading numbers", ReadNumbered);
        FAIL() << "the damaged file was not reported";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "file 4 is damaged");
    }
    // "start 4" comes before the throw and "end 4" never comes; f5 and f6 read without error, yet
    // none of their lines may follow.
    EXPECT_EQ(console.Output().substr(console.Output().find("Reading f3")),
              "Reading f3\nstart 3\nend 3\nReading f4\nstart 4\n");
}

}  // namespace
