#pragma once
// The command line: no arguments for the menu, or one operation with its options, for scripts and
// schedulers that run the same job for many sellers.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/DateTime.h"

// The exit statuses of the command forms (the menu always ends with Success).
namespace ExitStatus {
constexpr int Success = 0;     // the report was written, or the price list updated (or had nothing to add)
constexpr int Stopped = 1;     // the operation stopped with one of its messages
constexpr int UsageError = 2;  // the command line is wrong
constexpr int Unexpected = 3;  // an unexpected error (written to the error log)
}  // namespace ExitStatus

// The command line names no command the program knows, or gives an option wrong; the message says what.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CommandLine {
    enum class Command { Menu, Compute, UpdatePrices, Help, Version };

    Command Chosen = Command::Menu;
    // compute: the first and the last day, as given (the run swaps them when reversed).
    std::optional<DateTime> From, To;
    // --folder: the base folder of the workspace; the program's own folder when absent.
    std::optional<std::filesystem::path> Folder;
    // --summary: where the run's summary goes as JSON.
    std::optional<std::filesystem::path> Summary;

    // The command the arguments (after the program's name, UTF-8) name. Raises UsageError.
    static CommandLine Parse(const std::vector<std::string>& arguments);
    // The synopsis printed after a usage error.
    static std::string Usage();
    // What --help prints: the commands, options, exit statuses and an example.
    static std::string Help();
    // What --version prints: "VendaroCalculator <version>".
    static std::string Version();
};
