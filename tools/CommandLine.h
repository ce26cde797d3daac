#pragma once
// Option reading shared by the command-line tools: a bad command line prints the problem and the
// tool's usage line and ends the tool with status 2.
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

class CommandLine {
public:
    CommandLine(std::string_view tool, std::string_view usage) : tool_(tool), usage_(usage) {}

    [[noreturn]] void Fail(const std::string& problem) const {
        std::cerr << tool_ << ": " << problem << "\nusage: " << usage_ << "\n";
        std::exit(2);
    }

    // The whole number `text`, which must lie in [low, high].
    template <typename Value>
    Value WholeNumber(std::string_view text, Value low, Value high, std::string_view option) const {
        Value value{};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
            Fail("bad value for " + std::string(option) + ": " + std::string(text));
        return value;
    }

private:
    std::string_view tool_;
    std::string_view usage_;
};
