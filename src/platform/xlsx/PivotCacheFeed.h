#pragma once
// Passes the cells of a sheet's completed rows to the pivot cache over it on a worker thread, so
// that collecting a million rows' distinct texts runs beside the writing of the rows. The cells
// are gathered in batches; one batch at a time is taken in by the cache, in row order, exactly
// as if each cell had been passed on directly.
#include <cstdint>
#include <future>
#include <memory>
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
    // Waits for the batch the cache is taking in; what it raised no longer matters.
    ~PivotCacheFeed();
    PivotCacheFeed(const PivotCacheFeed&) = delete;
    PivotCacheFeed& operator=(const PivotCacheFeed&) = delete;

    // As PivotCache::ObserveText, ObserveNumber and ObserveRowEnd.
    void Text(uint32_t row, uint32_t column, std::string_view text);
    void Number(uint32_t row, uint32_t column, double value);
    void RowEnd(uint32_t row);
    // Passes on what is left and waits until the cache has taken in every cell; raises what
    // taking them in raised.
    void Finish();

private:
    struct Batch;
    // Hands the gathered cells to the cache once the batch before them is taken in.
    void HandOn();
    void AwaitBatch();

    PivotCache& cache_;
    TaskPool& pool_;
    std::unique_ptr<Batch> filling_;
    size_t rowsInBatch_ = 0;
    std::future<void> taking_;
};

}  // namespace Xlsx
