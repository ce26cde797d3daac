#pragma once
// Price key ("sku|size", both normalised) to unit price, in the order each key first occurs in the
// price list; a later row with a key already present is ignored. The lookup of an order line's
// price, with its fallbacks, lives here too.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Decimal.h"
#include "services/domain/PriceKey.h"

class PriceMap {
public:
    // Adds the key unless it is already present; returns whether it was added.
    bool Add(const std::string& key, const Decimal& price) {
        if (!index_.emplace(key, entries_.size()).second) return false;
        // Every "|" of the key ends a prefix that a SKU lookup may ask for ("a|b|m" serves the SKUs
        // "a" and "a|b"); the first entry in map order wins.
        for (size_t bar = key.find(PriceKey::Separator); bar != std::string::npos; bar = key.find(PriceKey::Separator, bar + 1))
            firstOfSku_.emplace(key.substr(0, bar), entries_.size());
        entries_.emplace_back(key, price);
        return true;
    }
    const Decimal* Find(const std::string& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    // The price of the first entry in map order whose key begins with `sku` followed by "|".
    // Keys are compared code point by code point, as everywhere else in the map.
    const Decimal* FindFirstOfSku(const std::string& sku) const {
        auto it = firstOfSku_.find(sku);
        return it == firstOfSku_.end() ? nullptr : &entries_[it->second].second;
    }
    bool Contains(const std::string& key) const { return index_.count(key) != 0; }
    // The price of a SKU and size as typed: the exact key, then the SKU without size, then the first
    // size of the SKU in map order. A blank SKU finds nothing; an absent text is passed as empty.
    std::optional<Decimal> TryFind(std::string_view sku, std::string_view size) const;
    // Entries in insertion order.
    const std::vector<std::pair<std::string, Decimal>>& Entries() const { return entries_; }
    size_t Size() const { return entries_.size(); }

private:
    std::vector<std::pair<std::string, Decimal>> entries_;
    std::unordered_map<std::string, size_t> index_;
    // Key prefix before a "|" to the position of the first entry with that prefix.
    std::unordered_map<std::string, size_t> firstOfSku_;
};
