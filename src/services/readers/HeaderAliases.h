#pragma once
// Finding a column by the header spellings (aliases) a field accepts. In both kinds of file an exact
// match (letters a-z case-blind, headers trimmed) outranks a match of a header that contains an
// alias, and an empty header never matches. They differ in what decides between two headers that
// both match: the orders exports go by the order of the aliases, the worksheets by the order of the
// columns. Each way is how that reader has always chosen, so a file with two matching headers keeps
// giving the column it gave before; both live here so the difference is seen and kept on purpose.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace HeaderAliases {

// Orders exports: the first alias (in order) that a header equals, leftmost such header; failing
// that, the first alias that a header contains. The position in `headers`, or none.
std::optional<std::size_t> ByAliasOrder(const std::vector<std::string_view>& headers,
                                        const std::vector<std::string_view>& aliases);
// Worksheets: the leftmost header that equals an alias; failing that, the leftmost that contains one.
std::optional<std::size_t> ByColumnOrder(const std::vector<std::string_view>& headers,
                                         const std::vector<std::string_view>& aliases);

}  // namespace HeaderAliases
