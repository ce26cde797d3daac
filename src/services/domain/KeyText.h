#pragma once
// The form in which keys are compared: sub-order numbers, SKUs and sizes are the same when their
// normalised texts are equal, whatever the case and the spaces around them.
#include <string>
#include <string_view>

namespace KeyText {

// Trimmed and lower-cased by invariant rules (callers pass an absent text as empty).
std::string Normalize(std::string_view text);

}  // namespace KeyText
