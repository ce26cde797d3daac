#pragma once
// Passes the cells of a sheet's completed rows to the pivot cache over it on a worker thread, so
// that collecting a million rows' distinct texts runs beside the writing of the rows. The cells
// are gathered in batches; one batch at a time is taken in by the cache, in row order, exactly
// as if each cell had been passed on directly. One task takes in the batches one after another
// while they keep coming, so the writer waits only when several are waiting already.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class TaskPool;

namespace Xlsx {

class PivotCache;

class PivotCacheFeed {
public:
    // Feeds `cache` on `pool` (without one, the shared pool).
    explicit PivotCacheFeed(PivotCache& cache, TaskPool* pool = nullptr);
    // Drops the batches waiting and waits for the one the cache is taking in; what it raised no
    // longer matters.
    ~PivotCacheFeed();
    PivotCacheFeed(const PivotCacheFeed&) = delete;
    PivotCacheFeed& operator=(const PivotCacheFeed&) = delete;

    // The cells of some rows, gathered for the cache (on any thread) and passed on later.
    class Batch {
    public:
        // As PivotCache::ObserveText, ObserveNumber and ObserveRowEnd. A lasting text is not copied.
        void Text(uint32_t row, uint32_t column, std::string_view text, bool lasting = false);
        void Number(uint32_t row, uint32_t column, double value);
        void RowEnd(uint32_t row);
        size_t Rows() const { return rows_; }
        bool Empty() const { return cells_.empty(); }
        void PassTo(PivotCache& cache) const;

    private:
        enum class Kind : uint8_t { Text, LastingText, Number, RowEnd };
        struct Cell {
            Kind Type;
            uint32_t Row;
            uint32_t Column;
            uint32_t TextHash;  // Kind::Text: PivotCache::TextHash, worked out by the gathering thread
            double Number;      // Kind::Number
            size_t TextOffset;  // Kind::Text: where the text is in texts_; Kind::LastingText: its address
            size_t TextLength;
        };
        std::vector<Cell> cells_;
        std::string texts_;
        size_t rows_ = 0;
    };

    // As PivotCache::ObserveText, ObserveNumber and ObserveRowEnd.
    void Text(uint32_t row, uint32_t column, std::string_view text) { filling_->Text(row, column, text); }
    void Number(uint32_t row, uint32_t column, double value) { filling_->Number(row, column, value); }
    void RowEnd(uint32_t row);
    // Passes on the cells gathered so far, then `batch` (rows after them).
    void PassOn(std::unique_ptr<Batch> batch);
    // The batch being gathered, for cells written straight into it; end their rows with RowEnd.
    Batch& Filling() { return *filling_; }
    // Passes on what is left and waits until the cache has taken in every cell, which ends the
    // cache's source; raises what taking them in raised.
    void Finish();

private:
    // Queues the gathered cells for the cache; waits while too many batches are queued.
    void HandOn();
    void HandOn(std::unique_ptr<const Batch> batch);
    // The task that takes in the queued batches, in order, until none is left.
    void TakeIn();

    PivotCache& cache_;
    TaskPool& pool_;
    std::unique_ptr<Batch> filling_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<const Batch>> queued_;  // guarded by mutex_
    bool taking_ = false;                              // guarded by mutex_: TakeIn is running
    std::exception_ptr failure_;                       // guarded by mutex_
};

}  // namespace Xlsx
