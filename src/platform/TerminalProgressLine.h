#pragma once
// The status line on a terminal. It is drawn in place on the cursor's line ("\r", the text, erase
// to the end of the line), cut to the terminal's width so that it never wraps, and erased with
// "\r" and erase-line. A new step is drawn at once; new counts at most ten times a second. The
// console erases the line before it writes anything else, and the line comes back when next due,
// but only while the cursor stands at the start of a line.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/ProgressLine.h"

class TerminalProgressLine : public ProgressLine {
public:
    using Clock = std::chrono::steady_clock;
    // The shortest time between two draws of the same step.
    static constexpr Clock::duration RedrawInterval = std::chrono::milliseconds(100);

    // What the line is drawn on.
    struct Terminal {
        std::function<void(std::string_view)> Write;  // writes the bytes and flushes them
        std::function<size_t()> Columns;              // the terminal's width; 0 when not known
        std::function<Clock::time_point()> Now;
    };

    // The constructing thread owns the line: only it draws, begins and ends steps.
    explicit TerminalProgressLine(Terminal terminal);

    void Begin(std::string_view label) override;
    using ProgressLine::BeginFiles;
    void BeginFiles(std::string_view label, size_t fileCount, uint64_t largestFileBytes) override;
    void BeginRows(std::string_view label, uint64_t rowCount) override;
    void FileDone() override;
    void RowDone() override;
    void Refresh() override;
    void End() override;

    // For the console, before it writes: erases the line when it is shown.
    void Erase();
    // For the console, after it wrote or read a line: whether the cursor now stands at the start
    // of a line, the only place the line is drawn.
    void SetCursorAtLineStart(bool atLineStart);

private:
    enum class Kind { None, Label, Files, Rows };

    void Start(Kind kind, std::string_view label, uint64_t total, uint64_t largestFileBytes);
    // Adds the rows this thread counted for the current step but has not added yet.
    void AddBatchedRows();
    void Draw();
    // The line's text, not yet cut to the terminal's width.
    std::string Text() const;

    Terminal terminal_;
    const std::thread::id owner_;
    // The step under way (0: none), so that rows counted on a thread for an earlier step are dropped.
    std::atomic<uint64_t> step_{0};
    std::atomic<uint64_t> filesDone_{0};
    std::atomic<uint64_t> rowsDone_{0};
    // Only the owning thread touches these.
    Kind kind_ = Kind::None;
    std::string label_;
    uint64_t total_ = 0;
    uint64_t largestFileBytes_ = 0;
    bool shown_ = false;
    bool cursorAtLineStart_ = true;
    std::string drawnText_;
    Clock::time_point lastDraw_{};
};
