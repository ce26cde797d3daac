#pragma once
// UTF-8 sequences as the workbook parts store text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Utf8 {

// Appends the UTF-8 form of the code point `code` (at most U+10FFFF).
void Append(std::string& out, char32_t code);

// The length of the sequence that the byte `lead` begins (2 to 4), or 0 when it begins none.
size_t SequenceLengthFromLead(unsigned char lead);

// The length of the well-formed sequence at text[i] (lead byte >= 0x80), 0 when it is malformed,
// overlong, a surrogate, beyond U+10FFFF or cut off by the end of `text`; `code` receives the code
// point.
size_t SequenceLength(std::string_view text, size_t i, uint32_t& code);

}  // namespace Utf8
