#pragma once
// The console of the process: standard input and output, a terminal or pipes.
#include <memory>

#include "platform/Console.h"
#include "platform/ConsoleInput.h"
#include "platform/TerminalProgressLine.h"

class StdConsole : public Console {
public:
    // Sets the console up for the program (on Windows: UTF-8 both ways, escape sequences, QuickEdit
    // off), and puts it back as it was on every way the program ends.
    StdConsole();
    ~StdConsole() override;

    // When standard output is a terminal, clears the visible screen and leaves the scrollback
    // alone (earlier warnings stay readable by scrolling up); nothing otherwise.
    void Clear() override;
    // Erases the status line first when it is shown.
    void Write(std::string_view text) override;
    // Reading a line or a key ends the step the status line shows: steps belong to the work
    // between two answers of the user.
    std::optional<std::string> ReadLine() override;
    // On a terminal: one key in raw mode, echoed unless it is a control key. On a pipe: one code
    // point, echoed as it is.
    void WaitForKey() override;
    [[noreturn]] void EndProgram() override;
    // A live line when standard output is a terminal; one that shows nothing otherwise.
    ProgressLine& Progress() override;

private:
    // Reads one key press from the terminal in raw mode; no value at end of input.
    std::optional<std::string> ReadTerminalKey();

    ConsoleInput input_;
    bool inputIsTerminal_;
    bool outputIsTerminal_;
    std::unique_ptr<TerminalProgressLine> terminalProgress_;  // only when output is a terminal
};
