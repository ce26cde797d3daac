/*
 * Formats doubles with std::to_chars, whose default form is shortest round-trip and
 * locale-independent.
 */
#include "platform/xlsx/write/NumberText.h"

#include <charconv>

namespace Xlsx {

std::string NumberText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace Xlsx
