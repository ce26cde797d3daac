#pragma once
// Regular expressions (ICU syntax): \d is any Unicode decimal digit, \s any Unicode white space.
// Case and culture play no part.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Regex {
public:
    // Compiles the pattern; raises ArgumentException when it is not a valid expression.
    explicit Regex(std::string_view pattern);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // The first match in `text`: the whole match, then each capture group (empty when the group
    // took no part). No value when nothing matches.
    std::optional<std::vector<std::string>> FirstMatch(std::string_view text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
