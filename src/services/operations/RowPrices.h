#pragma once
// The price look-ups of a run's rows, each distinct pair of SKU and size texts worked out once: a
// year of rows holds a few thousand such pairs, so normalising both texts and looking them up for
// every row would be nearly all repeated work.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/Decimal.h"
#include "services/domain/DataParsingService.h"
#include "services/domain/PriceMap.h"

class RowPrices {
public:
    // Both must outlive this object.
    RowPrices(const PriceMap& prices, const DataParsingService& parser) : prices_(prices), parser_(parser) {}

    // DataParsingService::TryFindPrice of the pair.
    std::optional<Decimal> Find(std::string_view sku, std::string_view size);
    // Whether the map holds the pair's exact key (both texts normalised).
    bool HasExactKey(std::string_view sku, std::string_view size);

private:
    using Pair = std::pair<std::string, std::string>;
    using PairView = std::pair<std::string_view, std::string_view>;
    struct PairHash {
        using is_transparent = void;
        std::size_t operator()(const PairView& pair) const {
            const std::size_t sku = std::hash<std::string_view>()(pair.first);
            return sku ^ (std::hash<std::string_view>()(pair.second) + 0x9e3779b97f4a7c15ULL + (sku << 6) + (sku >> 2));
        }
        std::size_t operator()(const Pair& pair) const { return (*this)(PairView(pair.first, pair.second)); }
    };
    struct PairEqual {
        using is_transparent = void;
        static PairView View(const Pair& pair) { return {pair.first, pair.second}; }
        static PairView View(const PairView& pair) { return pair; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const { return View(a) == View(b); }
    };
    template <typename Value>
    using Memo = std::unordered_map<Pair, Value, PairHash, PairEqual>;

    const PriceMap& prices_;
    const DataParsingService& parser_;
    Memo<std::optional<Decimal>> found_;
    Memo<bool> exact_;
};
