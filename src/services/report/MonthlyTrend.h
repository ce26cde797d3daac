#pragma once
// The totals of the "Monthly Trend" sheet: per calendar month of the detail rows' order dates, the
// lines, settlement, product cost and profit (before ads, whose statements cover durations rather
// than order months).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "models/MergedRow.h"
#include "platform/Culture.h"
#include "platform/Decimal.h"

class MonthlyTrend {
public:
    struct Month {
        // "yyyy-MM" in the culture's calendar, as the detail sheet's order date begins.
        std::string Name{};
        int64_t OrderLines = 0;
        Decimal Settlement{};
        Decimal ProductCost{};
        Decimal Profit{};
    };

    // The month of a detail sheet's order date text "yyyy-MM-dd": the text without its day.
    static std::string_view MonthOf(std::string_view orderDateText);

    // Counts `row` under the month of its order date as the detail sheet writes it in `culture`; a
    // row without an order date is left out.
    void Add(const MergedRow& row, const Culture& culture);
    // Adds the totals of `later`, whose rows came after this one's.
    void Merge(const MonthlyTrend& later);

    // The months, earliest first.
    std::vector<Month> Months() const;

private:
    void AddTo(std::string_view name, const Month& totals);

    // By month name; a year of more digits is a later year.
    struct EarlierMonth {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        }
    };
    std::map<std::string, Month, EarlierMonth> months_;
};
