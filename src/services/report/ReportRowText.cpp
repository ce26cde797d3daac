/*
 * Views an optional string's text, or the empty view when absent.
 */
#include "services/report/ReportRowText.h"

std::string_view TextOrEmpty(const std::optional<std::string>& text) {
    return text ? std::string_view(*text) : std::string_view();
}
