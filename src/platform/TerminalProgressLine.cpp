/*
 * Keeps a one-line progress display on a terminal. The owning thread begins a step: Start stamps
 * it with a fresh number from lastStep and draws it at once. Any thread may count files and rows
 * into atomics, and the owner redraws at most once per RedrawInterval. Each thread first counts
 * rows into its own batch tagged with the step, adding them to the shared count every RowsPerBatch
 * rows or when it finishes a file, so rows counted under an ended or earlier step are dropped
 * rather than landing on the next one.
 */
#include "platform/TerminalProgressLine.h"

#include <cstdio>
#include <utility>

namespace {

// Rows are added to the shared count in batches, so that threads reading side by side do not
// contend for it on every row.
constexpr uint64_t RowsPerBatch = 64;
// Every step of every line has its own number, never 0.
std::atomic<uint64_t> lastStep{0};

struct RowBatch {
    uint64_t Step = 0;
    uint64_t Rows = 0;
};
// Per thread, so counting a row touches no shared memory; Step says which step its Rows belong to.
thread_local RowBatch batch;

constexpr size_t ColumnsWhenUnknown = 80;

// The first `columns` code points of `text` (a UTF-8 text).
std::string_view FirstCodePoints(std::string_view text, size_t columns) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool startsCodePoint = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        // A code point starts at any byte that is not 10xxxxxx, and the text is cut just before
        // the start of code point number columns + 1: "héllo" with columns 2 is cut at byte 3,
        // giving "hé".
        if (startsCodePoint && count++ == columns) return text.substr(0, i);
    }
    return text;
}

std::string Megabytes(uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

}  // namespace

TerminalProgressLine::TerminalProgressLine(Terminal terminal)
    : terminal_(std::move(terminal)), owner_(std::this_thread::get_id()) {}

void TerminalProgressLine::Begin(std::string_view label) { Start(Kind::Label, label, 0, 0); }

void TerminalProgressLine::BeginFiles(std::string_view label, size_t fileCount, uint64_t largestFileBytes) {
    Start(Kind::Files, label, fileCount, largestFileBytes);
}

void TerminalProgressLine::BeginRows(std::string_view label, uint64_t rowCount) {
    Start(Kind::Rows, label, rowCount, 0);
}

void TerminalProgressLine::Start(Kind kind, std::string_view label, uint64_t total, uint64_t largestFileBytes) {
    if (std::this_thread::get_id() != owner_) return;
    kind_ = kind;
    label_ = label;
    total_ = total;
    largestFileBytes_ = largestFileBytes;
    filesDone_ = 0;
    rowsDone_ = 0;
    // The pre-increment on the shared counter gives each step a non-zero number unlike any earlier
    // one, so batches left on threads from an older step no longer match.
    step_ = ++lastStep;
    Draw();
}

void TerminalProgressLine::AddBatchedRows() {
    // Rows batched under a step that has since ended or been replaced are dropped, not added.
    if (batch.Step == step_.load(std::memory_order_relaxed)) rowsDone_.fetch_add(batch.Rows, std::memory_order_relaxed);
    batch.Rows = 0;
}

void TerminalProgressLine::FileDone() {
    if (step_.load(std::memory_order_relaxed) == 0) return;
    AddBatchedRows();
    filesDone_.fetch_add(1, std::memory_order_relaxed);
}

void TerminalProgressLine::RowDone() {
    const uint64_t step = step_.load(std::memory_order_relaxed);
    if (step == 0) return;
    if (batch.Step != step) batch = {step, 0};
    if (++batch.Rows < RowsPerBatch) return;
    AddBatchedRows();
    // Only the owner may draw, so helper threads just add their batch; the owner also redraws
    // here, no more than once per RedrawInterval.
    if (std::this_thread::get_id() == owner_) Refresh();
}

void TerminalProgressLine::Refresh() {
    if (std::this_thread::get_id() != owner_ || kind_ == Kind::None) return;
    if (terminal_.Now() - lastDraw_ < RedrawInterval) return;
    Draw();
}

void TerminalProgressLine::End() {
    if (std::this_thread::get_id() != owner_) return;
    Erase();
    kind_ = Kind::None;
    step_ = 0;
}

void TerminalProgressLine::Erase() {
    if (!shown_) return;
    terminal_.Write("\r\x1b[K");
    shown_ = false;
}

void TerminalProgressLine::SetCursorAtLineStart(bool atLineStart) { cursorAtLineStart_ = atLineStart; }

void TerminalProgressLine::Draw() {
    // While the cursor stands mid-line, a line not yet shown stays hidden; one already shown is
    // redrawn in place.
    if (!cursorAtLineStart_ && !shown_) return;
    // A width of 0 means unknown; 80 columns are then assumed, so the text is cut to 79 code
    // points.
    const size_t columns = terminal_.Columns();
    // The last column stays free: a text that reaches it makes some terminals wrap.
    const size_t width = (columns == 0 ? ColumnsWhenUnknown : columns) - 1;
    const std::string text(FirstCodePoints(Text(), width));
    // Taken even when nothing is written, so an unchanged text is not rebuilt and compared again
    // by Refresh until the interval has passed.
    lastDraw_ = terminal_.Now();
    if (shown_ && text == drawnText_) return;
    terminal_.Write("\r" + text + "\x1b[K");
    drawnText_ = text;
    shown_ = true;
}

std::string TerminalProgressLine::Text() const {
    const std::string rows = std::to_string(rowsDone_.load(std::memory_order_relaxed));
    switch (kind_) {
        case Kind::Files:
            return label_ + ": " + std::to_string(filesDone_.load(std::memory_order_relaxed)) + " of " +
                   std::to_string(total_) + " files, " + rows + " rows, largest file " + Megabytes(largestFileBytes_);
        case Kind::Rows:
            return label_ + ": " + rows + (total_ > 0 ? " of " + std::to_string(total_) : "") + " rows";
        case Kind::Label:
        case Kind::None:
            break;
    }
    return label_;
}
