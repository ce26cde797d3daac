/*
 * Key normalisation: trimmed first, then lower-cased by invariant rules.
 */
#include "services/domain/KeyText.h"

#include "platform/Text.h"

std::string KeyText::Normalize(std::string_view text) { return Text::ToLowerInvariant(Text::Trim(text)); }
