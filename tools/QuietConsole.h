#pragma once
// A console that discards what it is given, so that a benchmark times the work rather than the
// terminal.
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Console.h"

class QuietConsole : public Console {
public:
    void Clear() override {}
    void Write(std::string_view) override {}
    std::optional<std::string> ReadLine() override { return std::nullopt; }
    void WaitForKey() override {}
    [[noreturn]] void EndProgram() override { std::exit(0); }
};
