/*
 * Double-buffers cells for a PivotCache. The producer fills one Batch while at most one earlier
 * batch is replayed into the cache by a task on the pool. Every RowEnd counts a row, and after
 * BatchRows rows HandOn first waits for the previous batch, so batches reach the cache one at a
 * time and in order, and then posts the full one. Each batch's outcome comes back through a
 * promise, so an exception from the cache is raised on the producer's next hand-on or in Finish.
 */
#include "platform/xlsx/PivotCacheFeed.h"

#include "platform/TaskPool.h"
#include "platform/xlsx/PivotCache.h"

namespace Xlsx {
namespace {
// Rows per batch: large enough that handing over costs nothing, small enough to stay in cache.
constexpr size_t BatchRows = 4096;
}  // namespace

struct PivotCacheFeed::Batch {
    enum class Kind : uint8_t { Text, Number, RowEnd };
    struct Cell {
        Kind Type;
        uint32_t Row;
        uint32_t Column;
        double Number;        // Kind::Number
        // Texts are kept as offsets into one string, not as views, because appending may move the
        // string's buffer.
        size_t TextOffset;    // Kind::Text: where the text is in Texts
        size_t TextLength;
    };
    std::vector<Cell> Cells;
    std::string Texts;

    void PassTo(PivotCache& cache) const {
        for (const Cell& cell : Cells) {
            switch (cell.Type) {
                case Kind::Text:
                    cache.ObserveText(cell.Row, cell.Column, std::string_view(Texts).substr(cell.TextOffset, cell.TextLength));
                    break;
                case Kind::Number: cache.ObserveNumber(cell.Row, cell.Column, cell.Number); break;
                case Kind::RowEnd: cache.ObserveRowEnd(cell.Row); break;
            }
        }
    }
};

PivotCacheFeed::PivotCacheFeed(PivotCache& cache, TaskPool* pool)
    : cache_(cache), pool_(pool ? *pool : TaskPool::Shared()), filling_(std::make_unique<Batch>()) {}

PivotCacheFeed::~PivotCacheFeed() {
    // wait rather than get, so an exception stored by the last batch is not raised from the
    // destructor, while no batch is still being taken in once the feed is gone.
    if (taking_.valid()) taking_.wait();
}

void PivotCacheFeed::Text(uint32_t row, uint32_t column, std::string_view text) {
    filling_->Cells.push_back({Batch::Kind::Text, row, column, 0, filling_->Texts.size(), text.size()});
    filling_->Texts.append(text);
}

void PivotCacheFeed::Number(uint32_t row, uint32_t column, double value) {
    filling_->Cells.push_back({Batch::Kind::Number, row, column, value, 0, 0});
}

void PivotCacheFeed::RowEnd(uint32_t row) {
    filling_->Cells.push_back({Batch::Kind::RowEnd, row, 0, 0, 0, 0});
    if (++rowsInBatch_ >= BatchRows) HandOn();
}

void PivotCacheFeed::AwaitBatch() {
    // get consumes the future, so a later call finds it invalid and returns at once.
    if (taking_.valid()) taking_.get();
}

void PivotCacheFeed::HandOn() {
    AwaitBatch();
    auto promise = std::make_shared<std::promise<void>>();
    taking_ = promise->get_future();
    // The batch becomes shared so the task keeps it alive for as long as it runs, and a fresh
    // batch takes its place for the producer.
    std::shared_ptr<const Batch> batch = std::move(filling_);
    filling_ = std::make_unique<Batch>();
    rowsInBatch_ = 0;
    // The cache is captured by reference; only one task touches it at a time, because HandOn waits
    // for the previous one first.
    pool_.Post([batch, promise, &cache = cache_] {
        try {
            batch->PassTo(cache);
            promise->set_value();
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
}

void PivotCacheFeed::Finish() {
    // A partial batch is handed on before the final wait, including cells that came after the last
    // RowEnd.
    if (!filling_->Cells.empty()) HandOn();
    AwaitBatch();
}

}  // namespace Xlsx
