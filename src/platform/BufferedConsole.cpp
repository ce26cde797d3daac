/*
 * Serves a scripted console: ConsoleInput pulls bytes from the stored script through a lambda,
 * while writes, clear markers and key echoes accumulate in one output string.
 */
#include "platform/BufferedConsole.h"

#include <algorithm>
#include <cstring>
#include <utility>

BufferedConsole::BufferedConsole(std::string input, std::string clearMarker)
    : script_(std::move(input)),
      input_([this](char* buffer, size_t size) {
          // Copies at most `size` of the remaining script bytes; at the script's end the count is
          // 0, which ConsoleInput treats as end of input.
          size_t count = std::min(size, script_.size() - scriptPosition_);
          std::memcpy(buffer, script_.data() + scriptPosition_, count);
          scriptPosition_ += count;
          return count;
      }),
      clearMarker_(std::move(clearMarker)) {}

void BufferedConsole::Clear() { output_ += clearMarker_; }

void BufferedConsole::Write(std::string_view text) { output_ += text; }

std::optional<std::string> BufferedConsole::ReadLine() { return input_.ReadLine(); }

void BufferedConsole::WaitForKey() {
    std::optional<std::string> key = input_.ReadCodePoint();
    if (!key) EndProgram();
    output_ += ConsoleInput::EchoOf(*key);
}

void BufferedConsole::EndProgram() { throw ProgramEnded{}; }

ProgressLine& BufferedConsole::Progress() { return progress_ != nullptr ? *progress_ : Console::Progress(); }
