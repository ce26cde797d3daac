#pragma once
// Reads a run's input files on several threads at once, yet shows their messages and hands on
// their rows as if they had been read one after another. A year of payment statements is mostly
// inflating and parsing XML, which one core does far more slowly than the disk delivers it.
#include <algorithm>
#include <atomic>
#include <exception>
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
// the files are read one by one. The reader must be safe to call on several threads at once.
template <typename Row, typename Read>
std::vector<Row> ReadFilesInParallel(const std::vector<FileSystem::FileEntry>& files, const std::string& heading,
                                     const Read& read) {
    struct FileRead {
        std::vector<Row> Rows;
        std::string Messages;
        std::exception_ptr Failure;
    };
    std::vector<FileRead> reads(files.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next++; i < files.size(); i = next++) {
            ScriptedConsole messages("");  // collects what the reader writes; it never reads
            Console::SetCurrentForThread(&messages);
            try {
                reads[i].Rows = read(files[i].Path.string());
                reads[i].Rows.shrink_to_fit();  // all files' rows are held at once below
            } catch (...) {
                reads[i].Failure = std::current_exception();
            }
            Console::SetCurrentForThread(nullptr);
            reads[i].Messages = messages.Output();
        }
    };
    {
        std::vector<std::jthread> helpers;  // joined when the block ends
        const size_t wanted = std::min<size_t>(files.size(), std::max(1u, std::thread::hardware_concurrency()));
        try {
            while (helpers.size() + 1 < wanted) helpers.emplace_back(work);
        } catch (const std::system_error&) {
            // Fewer threads than wanted: those there are (this one included) read every file.
        }
        work();
    }

    Console& console = Console::Current();
    std::vector<Row> rows;
    size_t total = 0;
    for (const FileRead& file : reads) total += file.Rows.size();
    rows.reserve(total);
    for (size_t i = 0; i < files.size(); ++i) {
        console.WriteLine(heading + files[i].Name);
        console.Write(reads[i].Messages);
        if (reads[i].Failure) std::rethrow_exception(reads[i].Failure);
        rows.insert(rows.end(), std::make_move_iterator(reads[i].Rows.begin()),
                    std::make_move_iterator(reads[i].Rows.end()));
        reads[i].Rows = {};  // held once, in `rows`
    }
    return rows;
}
