#pragma once
// Sorts many texts in case-blind order quickly: most comparisons are settled by the lower-cased
// first bytes held side by side with the indexes, and only ties and non-ASCII differences read the
// texts themselves.
#include <cstdint>
#include <string_view>
#include <vector>

class TaskPool;

namespace Xlsx {

// The indexes of `texts` sorted ascending by CaseBlindText::Less. Texts equal case-blind end up
// side by side in no set order; a pivot field's items are distinct, so theirs is the one order.
std::vector<uint32_t> CaseBlindOrder(const std::vector<std::string_view>& texts, TaskPool& pool);

}  // namespace Xlsx
