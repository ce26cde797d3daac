#pragma once
// A status line that records what the code under test reports on it: the steps begun, with their
// counts, and the files and rows counted (from any thread).
#include <atomic>
#include <string>
#include <vector>

#include "platform/ProgressLine.h"

class RecordingProgressLine : public ProgressLine {
public:
    using ProgressLine::BeginFiles;
    void Begin(std::string_view label) override { Steps.emplace_back(label); }
    void BeginFiles(std::string_view label, size_t fileCount, uint64_t largestFileBytes) override {
        Steps.push_back(std::string(label) + " (" + std::to_string(fileCount) + " files, largest " +
                        std::to_string(largestFileBytes) + " bytes)");
    }
    void BeginRows(std::string_view label, uint64_t rowCount) override {
        Steps.push_back(std::string(label) + " (" + std::to_string(rowCount) + " rows)");
    }
    void FileDone() override { ++Files; }
    void RowDone() override { ++Rows; }
    void End() override { Steps.emplace_back("end"); }

    std::vector<std::string> Steps;
    std::atomic<int> Files{0};
    std::atomic<int> Rows{0};
};
