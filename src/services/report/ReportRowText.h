#pragma once
// The texts the report shows for a report row's fields.
#include <optional>
#include <string>
#include <string_view>

#include "models/MergedRow.h"

// The text, or the empty text when it is absent.
inline std::string_view TextOrEmpty(TextRef text) { return text.View(); }
std::string_view TextOrEmpty(const std::optional<std::string>& text);
