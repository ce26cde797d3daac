/*
 * Runs each disk-writing step through a RetryingDisk over a FaultyDisk that fails one kind of
 * operation with EACCES, and checks what gets retried. Attempt makes one run in a fresh folder and
 * records the pauses asked for, the tries made and the failure message. A transient lock that
 * clears is waited out with doubling pauses. One that stays gives up after about two seconds, with
 * the message a single failure gives and the folder unchanged. A failure not marked transient is
 * raised without a retry.
 */
#include "platform/RetryingDisk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "platform/FaultyDisk.h"
#include "platform/xlsx/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// A step that writes through a disk, and the kind of operation in it that is made to fail.
struct Step {
    const char* Name;
    FaultyDisk::Kind Failing;
    std::function<void(Disk& disk, const fs::path& folder)> Run;
};

const std::vector<Step> Steps = {
    {"replacing a file, its temporary file", FaultyDisk::Kind::Create,
     [](Disk& disk, const fs::path& folder) {
         WriteAtomically(disk, folder / "list.xlsx", [&](Disk::File& file) { disk.Write(file, "new"); });
     }},
    {"replacing a file, its rename", FaultyDisk::Kind::Rename,
     [](Disk& disk, const fs::path& folder) {
         WriteAtomically(disk, folder / "list.xlsx", [&](Disk::File& file) { disk.Write(file, "new"); });
     }},
    {"a new file, its rename", FaultyDisk::Kind::Rename,
     [](Disk& disk, const fs::path& folder) {
         WriteNewFile(disk, folder / "report.xlsx", [&](Disk::File& file) { disk.Write(file, "new"); });
     }},
    {"a scratch file", FaultyDisk::Kind::Create,
     [](Disk& disk, const fs::path& folder) { disk.CreateScratchBeside(folder / "report.xlsx"); }},
    {"deleting a file", FaultyDisk::Kind::Delete,
     [](Disk& disk, const fs::path& folder) { disk.DeleteFile(folder / "archive.zip"); }},
};

// One step through a RetryingDisk over a disk that fails `times` operations of the step's kind in a
// row with EACCES, in a folder of its own holding "list.xlsx" and "archive.zip".
struct Attempt {
    Attempt(const Step& step, int times, bool transient) {
        TestFiles::Write(folder / "list.xlsx", "old");
        TestFiles::Write(folder / "archive.zip", "zip");
        Before = folder.Entries();
        faulty.FailAt(step.Failing, 1, EACCES, times, transient);
        // The callback receives each pause the disk asks for, and it is recorded for the checks.
        RetryingDisk disk(faulty, [this](milliseconds pause) { Pauses.push_back(pause); });
        try {
            step.Run(disk, folder.Path());
        } catch (const DiskError& failure) {
            Message = failure.what();
            const std::string where = folder.Path().string();
            // Each Attempt has its own folder, so the path is masked to let the messages of two
            // attempts be compared.
            if (const size_t at = Message.find(where); at != std::string::npos) Message.replace(at, where.size(), "<folder>");
        }
        // Operations of the failing kind that the disk saw: the first try plus each retry.
        Tries = faulty.Count(step.Failing);
    }

    TemporaryFolder folder;
    FaultyDisk faulty;
    std::vector<std::string> Before;
    std::vector<milliseconds> Pauses;
    std::string Message;  // its folder as "<folder>"; empty when the step got through
    int Tries = 0;
};

TEST(RetryingDiskTest, BriefLockThatClearsIsWaitedOut) {
    for (const Step& step : Steps) {
        SCOPED_TRACE(step.Name);
        const Attempt attempt(step, 3, true);
        EXPECT_EQ(attempt.Message, "");
        // Three failures, then success: four tries, with pauses doubling from 50 ms.
        EXPECT_EQ(attempt.Tries, 4);
        EXPECT_EQ(attempt.Pauses, (std::vector<milliseconds>{milliseconds(50), milliseconds(100), milliseconds(200)}));
    }
}

TEST(RetryingDiskTest, LockThatStaysGivesUpAfterAboutTwoSecondsWithTheSameMessage) {
    for (const Step& step : Steps) {
        SCOPED_TRACE(step.Name);
        // A single non-transient failure gives the plain message that the retried failure must
        // match.
        const Attempt once(step, 1, false);
        ASSERT_NE(once.Message, "");
        const Attempt attempt(step, 1000, true);
        EXPECT_EQ(attempt.Message, once.Message);
        milliseconds waited{};
        for (milliseconds pause : attempt.Pauses) waited += pause;
        EXPECT_GE(waited, milliseconds(1500));
        EXPECT_LE(waited, milliseconds(2500));
        EXPECT_EQ(attempt.Tries, static_cast<int>(attempt.Pauses.size()) + 1);
        // A step that gave up leaves the folder's entries exactly as they were before it ran.
        EXPECT_EQ(attempt.folder.Entries(), attempt.Before);
    }
}

TEST(RetryingDiskTest, OtherFailuresAreRaisedAtOnce) {
    for (const Step& step : Steps) {
        SCOPED_TRACE(step.Name);
        const Attempt attempt(step, 1000, false);
        EXPECT_NE(attempt.Message, "");
        // Not transient, so one try and no pause, even with 1000 failures set up.
        EXPECT_EQ(attempt.Tries, 1);
        EXPECT_TRUE(attempt.Pauses.empty());
    }
}

}  // namespace
