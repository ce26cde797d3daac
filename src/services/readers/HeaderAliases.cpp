/*
 * Both lookups run the same exact-then-contained passes and differ only in which of aliases and
 * columns forms the middle loop, so the first match in that nesting order wins.
 */
#include "services/readers/HeaderAliases.h"

#include "platform/Text.h"

namespace {

using Match = bool (*)(std::string_view, std::string_view);
// Because this array is the outermost loop, every exact match beats every contained match,
// whatever the alias or column order.
constexpr Match ExactThenContained[] = {&Text::EqualsAsciiCaseBlind, &Text::ContainsAsciiCaseBlind};

bool Matches(Match match, std::string_view header, std::string_view alias) {
    return !header.empty() && match(header, alias);
}

}  // namespace

std::optional<std::size_t> HeaderAliases::ByAliasOrder(const std::vector<std::string_view>& headers,
                                                       const std::vector<std::string_view>& aliases) {
    for (const Match match : ExactThenContained)
        for (const std::string_view alias : aliases)
            for (std::size_t column = 0; column < headers.size(); ++column)
                if (Matches(match, headers[column], alias)) return column;
    return std::nullopt;
}

// With aliases {"SKU", "supplier sku"} and headers {"Supplier SKU", "SKU"}, this returns 0, since
// column 0 equals the second alias, while ByAliasOrder returns 1.
std::optional<std::size_t> HeaderAliases::ByColumnOrder(const std::vector<std::string_view>& headers,
                                                        const std::vector<std::string_view>& aliases) {
    for (const Match match : ExactThenContained)
        for (std::size_t column = 0; column < headers.size(); ++column)
            for (const std::string_view alias : aliases)
                if (Matches(match, headers[column], alias)) return column;
    return std::nullopt;
}
