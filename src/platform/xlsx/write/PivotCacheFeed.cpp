/*
 * Gathers sheet cells into batches on the writing thread and hands each full batch to one task on
 * the pool, which passes the batches to the pivot cache in the order queued. The writer fills
 * `filling_`; at BatchRows row ends, or on PassOn or Finish, it is moved into `queued_`, and a
 * task is posted only when none is running (`taking_`). `mutex_` guards the queue, `taking_` and
 * `failure_`; `changed_` wakes a writer blocked on a full queue, the destructor and Finish. Finish
 * must be the last call, since it ends the cache's source.
 */
#include "platform/xlsx/write/PivotCacheFeed.h"

#include "platform/TaskPool.h"
#include "platform/xlsx/write/PivotCache.h"

namespace Xlsx {
namespace {
// Rows per batch: large enough that handing over costs nothing, small enough to stay in cache.
constexpr size_t BatchRows = 4096;
// Batches waiting for the cache at most: they bound the memory a slow cache lets pile up.
constexpr size_t MaxQueuedBatches = 4;
}  // namespace

void PivotCacheFeed::Batch::Text(uint32_t row, uint32_t column, std::string_view text, bool lasting) {
    if (lasting) {
        // A lasting text stores only its address and length, so its characters must stay alive
        // until the batch has been passed on; the hash is still worked out here, off the cache's
        // thread.
        cells_.push_back({Kind::LastingText, row, column, PivotCache::TextHash(text), 0,
                          reinterpret_cast<size_t>(text.data()), text.size()});
        return;
    }
    // Ordinary texts are copied into the shared `texts_` buffer and recalled by offset, which
    // stays valid when the buffer grows, unlike a pointer.
    cells_.push_back({Kind::Text, row, column, PivotCache::TextHash(text), 0, texts_.size(), text.size()});
    texts_.append(text);
}

void PivotCacheFeed::Batch::Number(uint32_t row, uint32_t column, double value) {
    cells_.push_back({Kind::Number, row, column, 0, value, 0, 0});
}

void PivotCacheFeed::Batch::RowEnd(uint32_t row) {
    cells_.push_back({Kind::RowEnd, row, 0, 0, 0, 0, 0});
    ++rows_;
}

void PivotCacheFeed::Batch::PassTo(PivotCache& cache) const {
    for (const Cell& cell : cells_) {
        switch (cell.Type) {
            case Kind::Text:
                cache.ObserveText(cell.Row, cell.Column, std::string_view(texts_).substr(cell.TextOffset, cell.TextLength),
                                  cell.TextHash);
                break;
            case Kind::LastingText:
                cache.ObserveText(cell.Row, cell.Column,
                                  std::string_view(reinterpret_cast<const char*>(cell.TextOffset), cell.TextLength),
                                  cell.TextHash, true);
                break;
            case Kind::Number: cache.ObserveNumber(cell.Row, cell.Column, cell.Number); break;
            case Kind::RowEnd: cache.ObserveRowEnd(cell.Row); break;
        }
    }
}

PivotCacheFeed::PivotCacheFeed(PivotCache& cache, TaskPool* pool)
    : cache_(cache), pool_(pool ? *pool : TaskPool::Shared()), filling_(std::make_unique<Batch>()) {}

PivotCacheFeed::~PivotCacheFeed() {
    std::unique_lock lock(mutex_);
    queued_.clear();
    // Waiting only for the running task matters: it still reads `cache_` and this object, which
    // must outlive it.
    changed_.wait(lock, [this] { return !taking_; });
}

void PivotCacheFeed::RowEnd(uint32_t row) {
    filling_->RowEnd(row);
    if (filling_->Rows() >= BatchRows) HandOn();
}

void PivotCacheFeed::PassOn(std::unique_ptr<Batch> batch) {
    if (!filling_->Empty()) HandOn();
    HandOn(std::move(batch));
}

void PivotCacheFeed::HandOn() {
    std::unique_ptr<const Batch> batch = std::move(filling_);
    filling_ = std::make_unique<Batch>();
    HandOn(std::move(batch));
}

void PivotCacheFeed::HandOn(std::unique_ptr<const Batch> batch) {
    {
        std::unique_lock lock(mutex_);
        // With four batches queued the writer blocks here until TakeIn has removed one.
        changed_.wait(lock, [this] { return queued_.size() < MaxQueuedBatches; });
        queued_.push_back(std::move(batch));
        // A running TakeIn re-checks the queue under the lock before clearing `taking_`, so it
        // will take this batch too; posting a second task would break row order.
        if (taking_) return;
        taking_ = true;
    }
    pool_.Post([this] { TakeIn(); });
}

void PivotCacheFeed::TakeIn() {
    std::unique_lock lock(mutex_);
    while (!queued_.empty()) {
        const std::unique_ptr<const Batch> batch = std::move(queued_.front());
        queued_.pop_front();
        // After a failure, later batches are still dequeued but not passed to the cache, so the
        // writer never stays blocked and only the first exception is kept.
        const bool failed = failure_ != nullptr;
        lock.unlock();
        std::exception_ptr failure;
        if (!failed) {
            try {
                batch->PassTo(cache_);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        lock.lock();
        if (failure) failure_ = failure;
        changed_.notify_all();
    }
    taking_ = false;
    changed_.notify_all();
}

void PivotCacheFeed::Finish() {
    if (!filling_->Empty()) HandOn();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !taking_ && queued_.empty(); });
    // On failure the exception is raised again and EndSource is not called.
    if (failure_) std::rethrow_exception(failure_);
    cache_.EndSource();
}

}  // namespace Xlsx
