#include "Program.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>

#include "CommandLine.h"
#include "platform/Console.h"
#include "platform/Disk.h"
#include "platform/RetryingDisk.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/TemporaryFiles.h"
#include "services/domain/WorkspaceFolders.h"
#include "services/operations/ProfitCalculationService.h"

namespace {

// The class name of an error without namespace or template arguments ("IOException", "bad_alloc").
std::string TypeNameOf(const std::exception& error) {
    if (const auto* own = dynamic_cast<const Error*>(&error)) return own->TypeName();
    const char* mangled = typeid(error).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (size_t arguments = name.find('<'); arguments != std::string::npos) name.erase(arguments);
    if (size_t scope = name.rfind("::"); scope != std::string::npos) name.erase(0, scope + 2);
    return name;
}

// Appends the entry for `error` to log.txt in the folder `logFolder` names (which may raise too).
void AppendLogEntry(const std::exception& error, const std::string& context,
                    const std::function<std::filesystem::path()>& logFolder) {
    std::string description = TypeNameOf(error) + ": " + error.what();
    try {
        const std::filesystem::path folder = logFolder();
        FileSystem::CreateDirectories(folder);
        // No stack trace is available: its part of the entry stays empty.
        std::string entry = "[" + DateTime::Now().ToIsoDateTime() + "] [" + context + "] " + description + "\n\n\n";
        FileSystem::AppendText(folder / "log.txt", entry);
    } catch (const std::exception& failure) {
        // The log is a record, not a step the program depends on: say so and go on.
        std::fprintf(stderr, "Could not write the error log (%s). The error was: [%s] %s\n", failure.what(),
                     context.c_str(), description.c_str());
        std::fflush(stderr);
    }
}

void ShowMenu(Console& console) {
    console.Clear();
    console.WriteLine("=== VendaroCalculator ===");
    console.WriteLine("1. Compute profit");
    console.WriteLine("2. Update Product Price List");
    console.WriteLine("3. Exit");
    console.Write("Select an option: ");
}

void WaitToExit(Console& console) {
    console.WriteLine("\nPress any key to exit.");
    console.WaitForKey();
}

}  // namespace

int Program::Main(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return RunMenu();
    try {
        return RunCommand(CommandLine::Parse(arguments));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "VendaroCalculator: %s\n%s", error.what(), CommandLine::Usage().c_str());
        std::fflush(stderr);
        return ExitStatus::UsageError;
    }
}

int Program::RunMenu() {
    Console& console = Console::Current();
    // Another program's brief hold on a file just written (a scanner, an indexer) is waited out.
    RealDisk system;
    RetryingDisk disk(system);
    try {
        RemoveStaleTemporaryFiles(WorkspaceFolders::OfProgram());
        if (!ValidateInputFiles(disk)) {
            console.WriteLine("Press any key to exit.");
            console.WaitForKey();
            return 0;
        }
        for (;;) {
            ShowMenu(console);
            std::optional<std::string> choice = console.ReadLine();
            if (choice == "1") {
                ProfitCalculationService(disk).ComputeProfit();
            } else if (choice == "2") {
                ProfitCalculationService(disk).UpdateProductPriceList();
            } else if (choice == "3") {
                WaitToExit(console);
                return 0;
            } else {
                console.WriteLine("Invalid option. Press any key to try again.");
                console.WaitForKey();
            }
            console.WriteLine();
            console.WriteLine("\nPress any key to continue...");
            console.WaitForKey();
        }
    } catch (const std::exception& error) {
        LogException(error, "Main");
        console.WriteLine(std::string("An unexpected error occurred: ") + error.what());
        WaitToExit(console);
    }
    return 0;
}

void Program::RemoveStaleTemporaryFiles(const WorkspaceFolders& folders) {
    // Another instance may be writing a file right now; its temporary file is younger than this.
    constexpr std::chrono::seconds MinimumAge(60);
    try {
        for (const std::filesystem::path& folder : folders.WrittenWorkbookFolders()) {
            for (const std::string& failure : TemporaryFiles::RemoveStale(folder, MinimumAge)) {
                LogException(IOException(failure), "RemoveStaleTemporaryFiles", folders);
            }
        }
    } catch (const std::exception& error) {
        // Left over files cost only space: the start goes on.
        LogException(error, "RemoveStaleTemporaryFiles", folders);
    }
}

void Program::LogException(const std::exception& error, const std::string& context) {
    AppendLogEntry(error, context, [] { return WorkspaceFolders::OfProgram().Auth; });
}

void Program::LogException(const std::exception& error, const std::string& context, const WorkspaceFolders& folders) {
    AppendLogEntry(error, context, [&folders] { return folders.Auth; });
}
