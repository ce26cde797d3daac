/*
 * Parses the program's arguments into a CommandLine and gives the texts printed for usage, help
 * and version. Parse looks for --help or -h anywhere first, then takes the first argument as the
 * command and the rest as options, each as "--name value" or "--name=value". OptionValue and
 * ParseDay turn an option's text into its value and raise UsageError when it is missing or
 * malformed. The build fails unless VENDARO_VERSION is defined.
 */
#include "CommandLine.h"

#include <string_view>

#include "platform/FileSystem.h"

#ifndef VENDARO_VERSION
#error "VENDARO_VERSION comes from the build (the project's version)"
#endif

namespace {

// The value of option `name` at arguments[index + 1] (or after "=" in the argument itself).
std::string OptionValue(const std::vector<std::string>& arguments, size_t& index, std::string_view name,
                        std::optional<std::string> inlineValue) {
    if (inlineValue) {
        // "--folder=" gives an empty inline value, refused like a missing one.
        if (inlineValue->empty()) throw UsageError("option " + std::string(name) + " needs a value");
        return *inlineValue;
    }
    // The next argument is taken as the value even when it looks like an option: "--from --to"
    // gives "--to", which ParseDay then refuses as a date.
    if (index + 1 >= arguments.size() || arguments[index + 1].empty())
        throw UsageError("option " + std::string(name) + " needs a value");
    // Advancing the caller's index makes its loop skip the value.
    return arguments[++index];
}

DateTime ParseDay(std::string_view option, const std::string& text) {
    // FromIsoDate yields no date for text not of the form yyyy-MM-dd.
    if (auto date = DateTime::FromIsoDate(text)) return *date;
    throw UsageError("option " + std::string(option) + ": '" + text + "' is not a date of the form yyyy-MM-dd");
}

}  // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    // No arguments leave Chosen at its default, Menu.
    if (arguments.empty()) return line;
    // Help wins wherever it stands, even after an unknown command or a bad option: "compute
    // --bogus -h" prints the help.
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            line.Chosen = Command::Help;
            return line;
        }
    }
    const std::string& command = arguments[0];
    if (command == "--version") {
        // --version counts only as the first argument and only alone.
        if (arguments.size() > 1) throw UsageError("--version takes no other argument");
        line.Chosen = Command::Version;
        return line;
    }
    if (command == "compute") {
        line.Chosen = Command::Compute;
    } else if (command == "update-prices") {
        line.Chosen = Command::UpdatePrices;
    } else {
        throw UsageError("unknown command '" + command + "'");
    }

    for (size_t index = 1; index < arguments.size(); ++index) {
        std::string name = arguments[index];
        std::optional<std::string> inlineValue;
        // Only "--" arguments are split, at the first "=": "--folder=a=b" gives the value "a=b".
        if (size_t equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name.erase(equals);
        }
        const bool computeOnly = name == "--from" || name == "--to" || name == "--summary";
        // --folder is accepted by both commands. --from, --to and --summary are accepted only by
        // compute. A bare word in an option's place is reported as an unknown option.
        if (name != "--folder" && !(computeOnly && line.Chosen == Command::Compute)) {
            throw UsageError("unknown option '" + name + "' for " + command);
        }
        const std::string value = OptionValue(arguments, index, name, inlineValue);
        // Each accepted name sets exactly one of these two pointers. A repeat is caught by the
        // optional already holding a value, after the repeat's own value was read.
        std::optional<DateTime>* day = name == "--from" ? &line.From : name == "--to" ? &line.To : nullptr;
        std::optional<std::filesystem::path>* path = name == "--folder" ? &line.Folder
                                                     : name == "--summary" ? &line.Summary
                                                                           : nullptr;
        if ((day && *day) || (path && *path)) throw UsageError("option " + name + " is given twice");
        if (day) *day = ParseDay(name, value);
        if (path) *path = FileSystem::PathFromUtf8(value);
    }
    // update-prices needs no option; compute needs both days, in either order.
    if (line.Chosen == Command::Compute && !line.From) throw UsageError("compute needs --from yyyy-MM-dd");
    if (line.Chosen == Command::Compute && !line.To) throw UsageError("compute needs --to yyyy-MM-dd");
    return line;
}

std::string CommandLine::Usage() {
    return "Usage:\n"
           "  VendaroCalculator                 the menu\n"
           "  VendaroCalculator compute --from yyyy-MM-dd --to yyyy-MM-dd [--folder DIR] [--summary FILE]\n"
           "  VendaroCalculator update-prices [--folder DIR]\n"
           "  VendaroCalculator --help\n"
           "  VendaroCalculator --version\n";
}

std::string CommandLine::Help() {
    return Usage() +
           "\n"
           "Commands:\n"
           "  compute          computes the profit of the date range: prints the summary and writes the\n"
           "                   report into Output, as option 1 of the menu does\n"
           "  update-prices    adds the products of the orders exports that the price list lacks, at\n"
           "                   price 0, as option 2 of the menu does\n"
           "\n"
           "Options:\n"
           "  --from, --to     the first and the last day of the range, both included (a later first\n"
           "                   day is swapped)\n"
           "  --folder DIR     the folder that holds Input, Data, Output and Auth (it must exist);\n"
           "                   without it, the program's own folder\n"
           "  --summary FILE   also writes the run's summary as JSON to FILE\n"
           "\n"
           "The commands run the start-up check and the one operation, ask nothing and wait for no key.\n"
           "\n"
           "Exit status:\n"
           "  0  the report was written, or the price list updated (or it had nothing to add)\n"
           "  1  the operation stopped with one of its messages (start-up check, missing inputs or\n"
           "     prices, price list in use or changed)\n"
           "  2  the command line is wrong (unknown command or option, bad date, no such folder)\n"
           "  3  an unexpected error (also written to Auth/log.txt)\n"
           "\n"
           "Example:\n"
           "  VendaroCalculator compute --from 2025-04-01 --to 2025-06-30 --folder sellers/458721 "
           "--summary 458721.json\n";
}

std::string CommandLine::Version() { return std::string("VendaroCalculator ") + VENDARO_VERSION; }
