#pragma once
// A text as a JSON string (RFC 8259): in quotes, with quotes, backslashes and control characters
// escaped; every other UTF-8 byte as it is.
#include <string>
#include <string_view>

std::string JsonString(std::string_view text);
