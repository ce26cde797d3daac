#pragma once
// Installs a console that collects what is written, for the duration of a test.
#include <string>

#include "platform/Console.h"

class CapturingConsole : public Console {
public:
    CapturingConsole() { Console::SetCurrent(this); }
    ~CapturingConsole() override { Console::SetCurrent(nullptr); }
    CapturingConsole(const CapturingConsole&) = delete;
    CapturingConsole& operator=(const CapturingConsole&) = delete;

    void Clear() override {}
    void Write(std::string_view text) override { output_.append(text); }
    std::optional<std::string> ReadLine() override { return std::nullopt; }
    void WaitForKey() override {}
    [[noreturn]] void EndProgram() override { throw std::logic_error("the reader ended the program"); }

    const std::string& Output() const { return output_; }

private:
    std::string output_;
};
