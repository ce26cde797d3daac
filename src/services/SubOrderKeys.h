#pragma once
// The sub-order numbers of a compute-profit run, each normalised once (trimmed, lower-cased by
// invariant rules, absent counted as empty) and turned into a small integer id, so that the steps
// that match orders with payments work on ids instead of building texts and hash tables of their own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class SubOrderKeys {
public:
    // The id of the sub-order number's normalised text; a text not seen before gets the next id
    // (ids count up from 0).
    uint32_t IdOf(const std::optional<std::string>& subOrderNo);
    // The id of each row's SubOrderNo, in row order.
    template <typename Row>
    std::vector<uint32_t> IdsOf(const std::vector<Row>& rows) {
        std::vector<uint32_t> ids;
        ids.reserve(rows.size());
        for (const Row& row : rows) ids.push_back(IdOf(row.SubOrderNo));
        return ids;
    }
    // The normalised text of an id.
    const std::string& Text(uint32_t id) const { return *texts_[id]; }
    // How many ids there are: every id is below this.
    uint32_t Count() const { return static_cast<uint32_t>(texts_.size()); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    // The text itself when it is already normalised (the usual case), else its normalised copy in `scratch`.
    static std::string_view Normalised(const std::optional<std::string>& text, std::string& scratch);

    std::unordered_map<std::string, uint32_t, Hash, std::equal_to<>> ids_;
    // The map's keys by id; a node-based map never moves them.
    std::vector<const std::string*> texts_;
};
