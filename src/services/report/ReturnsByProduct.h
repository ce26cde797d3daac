#pragma once
// The totals of the "Returns by Product" sheet: per SKU and size of the detail rows (affiliate fee
// rows left out), how many lines there were, how many came back as returns or RTO, and what they
// earned.
#include <cstdint>
#include <string_view>
#include <vector>

#include "models/MergedRow.h"
#include "platform/Decimal.h"
#include "services/report/ProductIndex.h"

class ReturnsByProduct {
public:
    struct Product {
        std::string_view SKU{};
        std::string_view Size{};
        int64_t OrderLines = 0;
        int64_t Returns = 0;
        int64_t Rto = 0;
        Decimal Profit{};
        // Of the return and RTO lines alone.
        Decimal ReturnsProfit{};
    };
    enum class StatusKind { Other, Return, Rto, AffiliateFee };

    // What a detail row's status says, trimmed and with letters compared case-blind: "Return", "RTO"
    // or "RTO_LOCKED", "Affiliate Fee", or anything else.
    static StatusKind KindOf(std::string_view status);

    // Counts `row` under its SKU and size as the detail sheet shows them (unless it is an affiliate
    // fee). The texts are viewed, not copied: the rows must outlive this.
    void Add(const MergedRow& row);
    // Adds the totals of `later`, whose rows came after this one's.
    void Merge(const ReturnsByProduct& later);

    // The products, most in need of attention first: by (returns + RTO)² / lines, largest first, then
    // by SKU and size in ordinal order.
    std::vector<Product> Ranked() const;

private:
    // Adds `totals` to the product numbered `number` in index_, which is new when it is the count.
    void AddTo(std::size_t number, const Product& totals);

    ProductIndex index_;
    std::vector<Product> products_;
};
