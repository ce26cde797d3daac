#pragma once
// The console the menu and every operation talk through. On a terminal, key waits read one key in
// raw mode (the terminal is restored on every exit path), clearing sends the ANSI sequence and
// long steps show a live status line. On pipes, a key wait reads one character (one UTF-8 code
// point) and echoes it, and clearing and the status line print nothing. End of input at a key
// wait or a date question ends the program (status 0).
#include <optional>
#include <string>
#include <string_view>

#include "platform/ProgressLine.h"

class Console {
public:
    virtual ~Console() = default;

    // The console in use: the process's standard streams unless a test installed another.
    static Console& Current();
    // Installs `console` as the current one (nullptr restores the standard streams).
    static void SetCurrent(Console* console);
    // Installs `console` as the current one of the calling thread only, ahead of the one above
    // (nullptr removes it): a worker thread's messages can be collected and shown later.
    static void SetCurrentForThread(Console* console);

    virtual void Clear() = 0;
    virtual void Write(std::string_view text) = 0;
    void WriteLine(std::string_view text = {}) {
        Write(text);
        Write("\n");
    }
    // One line without its line break (a "\r" before "\n" is dropped); no value at end of input.
    virtual std::optional<std::string> ReadLine() = 0;
    // Blocks for one key press and echoes it. Ends the program at end of input.
    virtual void WaitForKey() = 0;
    // Ends the program with exit status 0 after flushing output (end of input where an answer
    // is required).
    [[noreturn]] virtual void EndProgram() = 0;
    // The status line of long steps; it shows nothing unless standard output is a terminal.
    virtual ProgressLine& Progress();
};
