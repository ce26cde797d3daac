#pragma once
// The rows of a run's report, in report order: the order lines joined with their payments, then
// rows held whole (a run's RTO_LOCKED lines and affiliate fees, or rows made by hand).
// A joined row is not stored: it is kept as the index of its order line and its price, and made
// again from the line and its sub-order's payment rows by the join's own rules (MergeGroup, then
// CompleteLinkedRow) each time it is read. A year of joined rows then takes 8 bytes a row instead
// of a MergedRow's 280, beside the lines and payments, which the join needs anyway.
// Rows are read by value: `for (const MergedRow& row : rows)`.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "models/CsvOrderRow.h"
#include "models/MergedRow.h"
#include "models/PaymentRow.h"

class RowPrices;

class ReportRows {
public:
    // What joined rows are made from: the order lines and their linked payment rows.
    struct Sources {
        std::vector<CsvOrderRow> Lines;
        // The sub-order id of each of Lines, side by side.
        std::vector<uint32_t> LineIds;
        std::vector<PaymentRow> Payments;
        // The payments grouped by sub-order id, each group in link order: the group of id i is
        // PaymentsById[FirstOfId[i], FirstOfId[i + 1]).
        std::vector<uint32_t> FirstOfId;
        std::vector<const PaymentRow*> PaymentsById;

        std::span<const PaymentRow* const> PaymentsOf(uint32_t id) const {
            return std::span<const PaymentRow* const>(PaymentsById).subspan(FirstOfId[id], FirstOfId[id + 1] - FirstOfId[id]);
        }
    };

    ReportRows() = default;
    // Rows held whole.
    ReportRows(std::vector<MergedRow> rows) : whole_(std::move(rows)) {}  // NOLINT: implicit, a list of rows is one
    ReportRows(std::initializer_list<MergedRow> rows) : whole_(rows) {}
    // The rows of the lines `joinedLines` (indexes into sources->Lines, each with payments) joined
    // with their payments, not yet priced.
    ReportRows(std::shared_ptr<const Sources> sources, const std::vector<uint32_t>& joinedLines);

    size_t size() const { return joined_.size() + whole_.size(); }
    bool empty() const { return size() == 0; }
    // The row at `index`, made when joined.
    MergedRow operator[](size_t index) const;
    // Adds a row held whole after the others.
    void push_back(MergedRow row) { whole_.push_back(std::move(row)); }

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = MergedRow;
        using difference_type = std::ptrdiff_t;
        using reference = MergedRow;
        using pointer = void;

        const_iterator() = default;
        const_iterator(const ReportRows* rows, size_t index) : rows_(rows), index_(index) {}
        MergedRow operator*() const { return (*rows_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }

    private:
        const ReportRows* rows_ = nullptr;
        size_t index_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    friend void CompleteLinkedRows(ReportRows& rows, const RowPrices& prices);

    struct Joined {
        uint32_t Line = 0;
        // The number of the row's unit price in prices_, once priced.
        uint32_t Price = 0;
    };

    std::shared_ptr<const Sources> sources_;
    std::vector<Joined> joined_;
    // The unit prices found for the joined rows (absent: none), each once or a few times: a year
    // of rows has a few thousand. A row holds its price's number, 4 bytes instead of 16.
    std::vector<OptionalAmount> prices_;
    bool priced_ = false;
    std::vector<MergedRow> whole_;
};
