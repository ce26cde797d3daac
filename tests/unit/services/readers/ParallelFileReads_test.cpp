/*
 * Checks ParallelFileReads. Read takes a batch of files, a message prefix, a step title and a
 * per-file read function, and returns a batch. Collect gives the batch's rows in file order, shows
 * each file's message and console output in file order, and advances the progress line for that
 * batch. ReadNumbered makes the first files slowest, so the expected output and rows prove the
 * order is the files' order, not the finishing order. A second batch is read before the first is
 * collected but is shown only when it is collected. A thrown error reaches the caller of Collect
 * and cuts the output off at the failing file.
 */
#include "services/readers/ParallelFileReads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "RecordingProgressLine.h"

namespace {

// Sizes are 100 plus the index, so the largest of four files is 103 bytes, as the step titles
// expect.
std::vector<FileSystem::FileEntry> Files(int count, const std::string& prefix = "f") {
    std::vector<FileSystem::FileEntry> files;
    for (int i = 0; i < count; ++i) {
        files.push_back({"dir/" + prefix + std::to_string(i), prefix + std::to_string(i), 100u + static_cast<uint64_t>(i), {}});
    }
    return files;
}

// Each file's rows are its index repeated index + 1 times; reading writes two lines, with a pause
// between them in the first files so that later files finish first.
std::vector<int> ReadNumbered(const std::string& path) {
    // The index is the path's last character, so these helpers serve at most ten files per batch.
    const int index = std::stoi(path.substr(path.size() - 1));
    Console::Current().WriteLine("start " + std::to_string(index));
    // Files 0, 1 and 2 pause 60, 40 and 20 ms, so files 3 and up finish before them.
    if (index < 3) std::this_thread::sleep_for(std::chrono::milliseconds(20 * (3 - index)));
    if (index == 4) throw std::runtime_error("file 4 is damaged");
    Console::Current().WriteLine("end " + std::to_string(index));
    // One RowDone per returned row; four files give 1 + 2 + 3 + 4 = 10 rows.
    for (int row = 0; row <= index; ++row) Console::Current().Progress().RowDone();
    return std::vector<int>(static_cast<size_t>(index + 1), index);
}

struct ParallelFileReadsTest : testing::Test {
    BufferedConsole console{""};
    RecordingProgressLine progress;
    void SetUp() override {
        console.ReportProgressTo(progress);
        Console::SetCurrent(&console);
    }
    void TearDown() override { Console::SetCurrent(nullptr); }
};

TEST_F(ParallelFileReadsTest, ShowsMessagesAndKeepsRowsInFileOrder) {
    ParallelFileReads reads;
    const auto batch = reads.Read<int>(Files(4), "Reading ", "Reading numbers", ReadNumbered);
    EXPECT_EQ(reads.Collect(*batch), (std::vector<int>{0, 1, 1, 2, 2, 2, 3, 3, 3, 3}));
    EXPECT_EQ(console.Output(),
              "Reading f0\nstart 0\nend 0\nReading f1\nstart 1\nend 1\n"
              "Reading f2\nstart 2\nend 2\nReading f3\nstart 3\nend 3\n");
}

// The second batch is read to its end before the first is collected: its messages, rows and counts
// still come after the first's, and each batch's step counts only its own files and rows.
TEST_F(ParallelFileReadsTest, BatchesReadTogetherAreShownAndCountedInTheOrderCollected) {
    // Atomic because the read function runs away from the test thread, which polls this count to
    // know the words batch is fully read.
    std::atomic<int> wordsRead{0};
    const auto readWords = [&](const std::string& path) {
        Console::Current().WriteLine("words of " + path);
        Console::Current().Progress().RowDone();
        ++wordsRead;
        return std::vector<std::string>{path};
    };
    ParallelFileReads reads;
    const auto words = reads.Read<std::string>(Files(3, "w"), "Words ", "Reading words", readWords);
    const auto numbers = reads.Read<int>(Files(4), "Numbers ", "Reading numbers", ReadNumbered);
    while (wordsRead < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // Collecting numbers first moves the progress only by its own 4 files and 10 rows. The words
    // batch then adds 3 files and 3 rows, giving 7 and 13.
    EXPECT_EQ(reads.Collect(*numbers), (std::vector<int>{0, 1, 1, 2, 2, 2, 3, 3, 3, 3}));
    EXPECT_EQ(progress.Files, 4);
    EXPECT_EQ(progress.Rows, 10);
    EXPECT_EQ(reads.Collect(*words), (std::vector<std::string>{"dir/w0", "dir/w1", "dir/w2"}));
    EXPECT_EQ(progress.Files, 7);
    EXPECT_EQ(progress.Rows, 13);
    EXPECT_EQ(progress.Steps, (std::vector<std::string>{"Reading numbers (4 files, largest 103 bytes)", "end",
                                                        "Reading words (3 files, largest 102 bytes)", "end"}));
    EXPECT_EQ(console.Output(),
              "Numbers f0\nstart 0\nend 0\nNumbers f1\nstart 1\nend 1\n"
              "Numbers f2\nstart 2\nend 2\nNumbers f3\nstart 3\nend 3\n"
              "Words w0\nwords of dir/w0\nWords w1\nwords of dir/w1\nWords w2\nwords of dir/w2\n");
}

TEST_F(ParallelFileReadsTest, AFailureShowsNothingOfLaterFilesNorOfLaterBatches) {
    ParallelFileReads reads;
    // File 4 throws, so files 5 and 6 and the whole "more" batch must never show.
    const auto numbers = reads.Read<int>(Files(7), "Reading ", "Reading numbers", ReadNumbered);
    const auto more = reads.Read<int>(Files(3, "m"), "Reading ", "Reading more", ReadNumbered);
    try {
        reads.Collect(*numbers);
        FAIL() << "the damaged file was not reported";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "file 4 is damaged");
    }
    // The output stops at "start 4" of the failing file; its "end" line and everything after are
    // missing.
    EXPECT_EQ(console.Output().substr(console.Output().find("Reading f3")),
              "Reading f3\nstart 3\nend 3\nReading f4\nstart 4\n");
}

TEST_F(ParallelFileReadsTest, ABatchWithoutFilesHasNoRows) {
    ParallelFileReads reads;
    // An empty batch prints nothing and collects no rows.
    const auto none = reads.Read<int>({}, "Reading ", "Reading numbers", ReadNumbered);
    EXPECT_TRUE(reads.Collect(*none).empty());
    EXPECT_EQ(console.Output(), "");
}

}  // namespace
