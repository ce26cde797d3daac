#pragma once
// Reads a run's input files on several threads at once, yet shows their messages and hands on
// their rows as if they had been read one after another. A year of payment statements is mostly
// inflating and parsing XML, which one core does far more slowly than the disk delivers it.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Console.h"
#include "platform/FileSystem.h"
#include "platform/ScriptedConsole.h"

// Reads every file with `read(path)` (a function returning std::vector<Row>) and returns all rows
// in file order. For each file in turn the console shows `heading` and its name, then what reading
// it wrote; the first failure is raised there, so nothing of later files is shown, just as when
// the files are read one by one. Meanwhile the calling thread keeps the status line, labelled
// `progressLabel`, up to date. The reader must be safe to call on several threads at once.
template <typename Row, typename Read>
std::vector<Row> ReadFilesInParallel(const std::vector<FileSystem::FileEntry>& files, const std::string& heading,
                                     const std::string& progressLabel, const Read& read) {
    struct FileRead {
        std::vector<Row> Rows;
        std::string Messages;
        std::exception_ptr Failure;
        bool Done = false;  // guarded by `doneMutex`
    };
    Console& console = Console::Current();
    ProgressLine& progress = console.Progress();
    progress.BeginFiles(progressLabel, files);

    std::vector<FileRead> reads(files.size());
    std::atomic<size_t> next{0};
    std::mutex doneMutex;
    std::condition_variable fileDone;
    const auto work = [&] {
        for (size_t i = next++; i < files.size(); i = next++) {
            ScriptedConsole messages("");  // collects what the reader writes; it never reads
            messages.ReportProgressTo(progress);
            Console::SetCurrentForThread(&messages);
            try {
                reads[i].Rows = read(files[i].Path.string());
                reads[i].Rows.shrink_to_fit();  // all files' rows are held at once below
            } catch (...) {
                reads[i].Failure = std::current_exception();
            }
            Console::SetCurrentForThread(nullptr);
            reads[i].Messages = messages.Output();
            progress.FileDone();
            {
                const std::lock_guard lock(doneMutex);
                reads[i].Done = true;
            }
            fileDone.notify_one();
        }
    };
    {
        // This thread shows each file's messages as soon as the files before it are done, and
        // redraws the status line while it waits; the helpers read.
        std::vector<std::jthread> helpers;  // joined when the block ends, also when a failure is raised
        const size_t wanted = std::min<size_t>(files.size(), std::max(1u, std::thread::hardware_concurrency()));
        try {
            while (helpers.size() < wanted) helpers.emplace_back(work);
        } catch (const std::system_error&) {
            // Fewer threads than wanted: those there are read every file, or this one alone.
            if (helpers.empty()) work();
        }
        for (size_t i = 0; i < files.size(); ++i) {
            std::unique_lock lock(doneMutex);
            while (!fileDone.wait_for(lock, std::chrono::milliseconds(50), [&] { return reads[i].Done; })) {
                lock.unlock();
                progress.Refresh();
                lock.lock();
            }
            lock.unlock();
            console.WriteLine(heading + files[i].Name);
            console.Write(reads[i].Messages);
            if (reads[i].Failure) {
                next = files.size();  // the helpers start no further file
                std::rethrow_exception(reads[i].Failure);
            }
            progress.Refresh();
        }
    }

    std::vector<Row> rows;
    size_t total = 0;
    for (const FileRead& file : reads) total += file.Rows.size();
    rows.reserve(total);
    for (FileRead& file : reads) {
        rows.insert(rows.end(), std::make_move_iterator(file.Rows.begin()), std::make_move_iterator(file.Rows.end()));
        file.Rows = {};  // held once, in `rows`
        progress.Refresh();  // a year of rows takes a moment to gather
    }
    progress.End();
    return rows;
}
