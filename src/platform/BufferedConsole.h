#pragma once
// A console that keeps what is written to it, and reads its input from a given text. It reads and
// echoes like the process console on a pipe. The parallel file reads give each worker thread one to
// hold its messages until they are shown in order; tests install one with Console::SetCurrent to
// script a session and read its transcript.
#include <string>

#include "platform/Console.h"
#include "platform/ConsoleInput.h"

class BufferedConsole : public Console {
public:
    // Thrown where the process console would end the program (end of input at a key wait). Not a
    // std::exception, so no handler of the program catches it.
    struct ProgramEnded {};

    // `clearMarker` is appended to the output for every screen clearing (nothing by default, as on
    // a pipe).
    explicit BufferedConsole(std::string input, std::string clearMarker = {});
    BufferedConsole(const BufferedConsole&) = delete;
    BufferedConsole& operator=(const BufferedConsole&) = delete;

    void Clear() override;
    void Write(std::string_view text) override;
    std::optional<std::string> ReadLine() override;
    void WaitForKey() override;
    [[noreturn]] void EndProgram() override;
    // The line given to ReportProgressTo, else one that shows nothing.
    ProgressLine& Progress() override;

    // Passes the progress of whatever runs on this console to `progress` (a worker thread's reads
    // count on the line of the console that shows them).
    void ReportProgressTo(ProgressLine& progress) { progress_ = &progress; }
    // Everything written so far, key echoes included.
    const std::string& Output() const { return output_; }

private:
    std::string script_;
    size_t scriptPosition_ = 0;
    ConsoleInput input_;
    std::string clearMarker_;
    std::string output_;
    ProgressLine* progress_ = nullptr;
};
