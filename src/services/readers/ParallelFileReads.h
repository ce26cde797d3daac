#pragma once
// Reads a run's input files on several threads at once, yet shows their messages and hands on
// their rows as if they had been read one after another. A year of payment statements is mostly
// inflating and parsing XML, which one core does far more slowly than the disk delivers it; the
// orders exports are read on the same threads meanwhile.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/Console.h"
#include "platform/FileSystem.h"
#include "platform/Memory.h"
#include "platform/BufferedConsole.h"
#include "platform/TaskPool.h"

class ParallelFileReads {
public:
    // The files of one kind, queued by Read and handed on by Collect.
    template <typename Row>
    class Batch;

    // Reads on as many threads as the machine has cores.
    ParallelFileReads() : pool_(std::max(1u, std::thread::hardware_concurrency())) {}

    // Queues every file to be read with `read(path)` (a function returning std::vector<Row>, safe to
    // call on several threads at once). Files are started in the order they were queued, batch after
    // batch, whichever batch is collected first.
    template <typename Row, typename ReadFunction>
    std::shared_ptr<Batch<Row>> Read(const std::vector<FileSystem::FileEntry>& files, const std::string& heading,
                                     const std::string& progressLabel, const ReadFunction& read) {
        auto batch = std::make_shared<Batch<Row>>(files, heading, progressLabel);
        for (size_t i = 0; i < files.size(); ++i) {
            pool_.Post([batch, i, read] { batch->ReadFile(i, read); });
        }
        return batch;
    }

    // Returns the batch's rows in file order. For each file in turn the console shows the batch's
    // heading and the file's name, then what reading it wrote; the first failure is raised there
    // (no further file is started), so nothing of later files is shown, just as when the files are
    // read one by one. Meanwhile this thread keeps the status line, labelled with the batch's
    // progress label, up to date. Row must be default-constructible and movable.
    template <typename Row>
    std::vector<Row> Collect(Batch<Row>& batch) {
        static_assert(std::is_default_constructible_v<Row> && std::is_nothrow_move_assignable_v<Row>);
        Console& console = Console::Current();
        ProgressLine& progress = console.Progress();
        batch.progress_.Show(progress);
        for (size_t i = 0; i < batch.files_.size(); ++i) {
            typename Batch<Row>::FileRead& file = batch.WaitFor(i);
            console.WriteLine(batch.heading_ + batch.files_[i].Name);
            console.Write(file.Messages);
            if (file.Failure) {
                pool_.DropQueued();
                std::rethrow_exception(file.Failure);
            }
            progress.Refresh();
        }
        // Each file's rows are appended in turn and freed at once, so the whole list's pages are
        // touched only as the files' own are given back: a year of rows is held twice only a file
        // at a time (touching the whole list first, even on every core, held it twice entirely).
        size_t count = 0;
        for (const typename Batch<Row>::FileRead& file : batch.reads_) count += file.Rows.size();
        std::vector<Row> rows;
        rows.reserve(count);
        Memory::PreferHugePages(rows.data(), count * sizeof(Row));
        for (typename Batch<Row>::FileRead& file : batch.reads_) {
            rows.insert(rows.end(), std::make_move_iterator(file.Rows.begin()), std::make_move_iterator(file.Rows.end()));
            file.Rows = std::vector<Row>();
        }
        progress.End();
        Memory::ReturnFreedToSystem();
        return rows;
    }

private:
    TaskPool pool_;
};

// Counts a batch's files and rows on the status line from the moment it is shown; what the
// helpers count before waits until then.
class BatchProgress : public ProgressLine {
public:
    BatchProgress(std::string label, const std::vector<FileSystem::FileEntry>& files)
        : label_(std::move(label)), files_(files) {}
    // Begins the batch's step on `line` with what was counted so far.
    void Show(ProgressLine& line) {
        line.BeginFiles(label_, files_);
        line_.store(&line);
        Refresh();
    }
    void FileDone() override {
        if (ProgressLine* line = line_.load()) return line->FileDone();
        ++filesWaiting_;
    }
    void RowDone() override {
        if (ProgressLine* line = line_.load()) return line->RowDone();
        ++rowsWaiting_;
    }
    // Hands on what was counted while the batch was not shown (also by a helper that had just
    // looked), and redraws.
    void Refresh() override {
        ProgressLine* line = line_.load();
        if (line == nullptr) return;
        for (size_t files = filesWaiting_.exchange(0); files > 0; --files) line->FileDone();
        for (size_t rows = rowsWaiting_.exchange(0); rows > 0; --rows) line->RowDone();
        line->Refresh();
    }

private:
    const std::string label_;
    const std::vector<FileSystem::FileEntry>& files_;
    std::atomic<ProgressLine*> line_{nullptr};
    std::atomic<size_t> filesWaiting_{0};
    std::atomic<size_t> rowsWaiting_{0};
};

template <typename Row>
class ParallelFileReads::Batch {
public:
    Batch(const std::vector<FileSystem::FileEntry>& files, std::string heading, std::string progressLabel)
        : files_(files), heading_(std::move(heading)), reads_(files.size()), progress_(std::move(progressLabel), files_) {}

private:
    friend class ParallelFileReads;
    struct FileRead {
        std::vector<Row> Rows;
        std::string Messages;
        std::exception_ptr Failure;
        bool Done = false;  // guarded by `doneMutex_`
    };

    // Reads file `i` on a helper, collecting what the reader writes.
    template <typename ReadFunction>
    void ReadFile(size_t i, const ReadFunction& read) {
        FileRead& file = reads_[i];
        BufferedConsole messages("");  // it never reads
        messages.ReportProgressTo(progress_);
        Console::SetCurrentForThread(&messages);
        try {
            file.Rows = read(files_[i].Path.string());
        } catch (...) {
            file.Failure = std::current_exception();
        }
        Console::SetCurrentForThread(nullptr);
        file.Messages = messages.Output();
        progress_.FileDone();
        {
            const std::lock_guard lock(doneMutex_);
            file.Done = true;
        }
        fileDone_.notify_all();
    }

    // Waits until file `i` is read, redrawing the status line meanwhile.
    FileRead& WaitFor(size_t i) {
        std::unique_lock lock(doneMutex_);
        while (!fileDone_.wait_for(lock, std::chrono::milliseconds(50), [&] { return reads_[i].Done; })) {
            lock.unlock();
            progress_.Refresh();
            lock.lock();
        }
        return reads_[i];
    }

    const std::vector<FileSystem::FileEntry> files_;
    const std::string heading_;
    std::vector<FileRead> reads_;
    BatchProgress progress_;
    std::mutex doneMutex_;
    std::condition_variable fileDone_;
};
