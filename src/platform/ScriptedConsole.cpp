/*
 * Serves input from a fixed script and gathers everything written into one string, with a marker
 * for each clear.
 */
#include "platform/ScriptedConsole.h"

#include <algorithm>
#include <cstring>
#include <utility>

ScriptedConsole::ScriptedConsole(std::string input, std::string clearMarker)
    : script_(std::move(input)),
      input_([this](char* buffer, size_t size) {
          // Hands out the rest of the script in pieces; once it is used up this returns 0, the end
          // of input.
          size_t count = std::min(size, script_.size() - scriptPosition_);
          std::memcpy(buffer, script_.data() + scriptPosition_, count);
          scriptPosition_ += count;
          return count;
      }),
      clearMarker_(std::move(clearMarker)) {}

void ScriptedConsole::Clear() { output_ += clearMarker_; }

void ScriptedConsole::Write(std::string_view text) { output_ += text; }

std::optional<std::string> ScriptedConsole::ReadLine() { return input_.ReadLine(); }

void ScriptedConsole::WaitForKey() {
    std::optional<std::string> key = input_.ReadCodePoint();
    // An ended script ends the program by throwing ProgramEnded, so `*key` is reached only when
    // there is a key.
    if (!key) EndProgram();
    output_ += ConsoleInput::EchoOf(*key);
}

void ScriptedConsole::EndProgram() { throw ProgramEnded{}; }

ProgressLine& ScriptedConsole::Progress() { return progress_ != nullptr ? *progress_ : Console::Progress(); }
