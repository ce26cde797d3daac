/*
 * Wraps an ICU pattern compiled once from UTF-8 and matches it against UTF-8 text, converting the
 * groups back to UTF-8.
 */
#include "platform/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "platform/Error.h"

struct Regex::Impl {
    std::unique_ptr<icu::RegexPattern> Pattern;
};

Regex::Regex(std::string_view pattern) : impl_(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    // Flags 0 keep ICU's defaults. `where` receives the error position, but only the status is
    // reported.
    impl_->Pattern.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, where, status));
    if (U_FAILURE(status)) {
        throw ArgumentException("Invalid regular expression '" + std::string(pattern) + "': " + u_errorName(status));
    }
}

Regex::~Regex() = default;

std::optional<std::vector<std::string>> Regex::FirstMatch(std::string_view text) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString subject = icu::UnicodeString::fromUTF8(text);
    std::unique_ptr<icu::RegexMatcher> matcher(impl_->Pattern->matcher(subject, status));
    // A matcher that could not be made, no match, and a failed search all give no value.
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) return std::nullopt;
    std::vector<std::string> groups;
    // groupCount leaves out group 0, the whole match, so the loop runs one past it.
    for (int32_t group = 0; group <= matcher->groupCount(); ++group) {
        std::string utf8;
        matcher->group(group, status).toUTF8String(utf8);
        groups.push_back(std::move(utf8));
    }
    return groups;
}
