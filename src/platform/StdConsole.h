#pragma once
// The console of the process: standard input and output, a terminal or pipes.
#include "platform/Console.h"
#include "platform/ConsoleInput.h"

class StdConsole : public Console {
public:
    StdConsole();

    // Sends the ANSI clear sequence when standard output is a terminal; nothing otherwise.
    void Clear() override;
    void Write(std::string_view text) override;
    std::optional<std::string> ReadLine() override;
    // On a terminal: one key in raw mode, echoed unless it is a control key. On a pipe: one code
    // point, echoed as it is.
    void WaitForKey() override;
    [[noreturn]] void EndProgram() override;

private:
    // Reads one key press from the terminal in raw mode; no value at end of input.
    std::optional<std::string> ReadTerminalKey();

    ConsoleInput input_;
    bool inputIsTerminal_;
    bool outputIsTerminal_;
};
