/*
 * Builds a report's row list: the constructor records each joined line's index in parallel slices,
 * and indexing rebuilds a joined row from its sources or returns a stored whole row.
 */
#include "services/domain/ReportRows.h"

#include "platform/FreshList.h"
#include "platform/TaskPool.h"
#include "services/domain/LinkedRow.h"

ReportRows::ReportRows(std::shared_ptr<const Sources> sources, const std::vector<uint32_t>& joinedLines)
    : sources_(std::move(sources)) {
    TaskPool& pool = TaskPool::Shared();
    MakeFreshList(joined_, joinedLines.size(), joinedLines.size(), pool);
    const std::vector<size_t> bounds = pool.Slices(joinedLines.size());
    // Slices has one more bound than there are slices, and each slice fills only its own range.
    pool.ForEach(bounds.size() - 1, [&](size_t slice) {
        for (size_t i = bounds[slice]; i < bounds[slice + 1]; ++i) joined_[i].Line = joinedLines[i];
    });
}

MergedRow ReportRows::operator[](size_t index) const {
    // Indexes past the joined rows read whole rows: with 3 joined rows, index 4 reads whole_[1].
    if (index >= joined_.size()) return whole_[index - joined_.size()];
    const Joined& joined = joined_[index];
    MergedRow row = MergeGroup(sources_->Lines[joined.Line], sources_->PaymentsOf(sources_->LineIds[joined.Line]));
    // Until CompleteLinkedRows sets priced_, a joined row comes back merged but unpriced.
    if (priced_) CompleteLinkedRow(row, prices_[joined.Price]);
    return row;
}
